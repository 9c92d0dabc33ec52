// A disk's own file system for the page: its kind and its files as JSON,
// one file's bytes, and every file written under a folder with the names
// and bytes that `d88 get` gives, which the page zips.
#ifndef PAGE_FS_LISTING_H_
#define PAGE_FS_LISTING_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "d88/d88.h"

namespace page {

// Writes disk `disk` of `image`'s file system to `out` as one object:
// {"fs": "fat12" (d88_fs_kind_name) or null where the disk holds none the
// library knows, "files": [{"index", "path", "nameBytes", "size", "type",
// "attributes", "state", "bad", "saveAs"}, ...]}. Each file (directories
// are no files: their files' paths name them) gives its entry's index
// for WriteFsFile, its path as d88_fs_find takes it ("DIR/NAME.EXT"),
// the name and extension fields as stored in hex, the size in bytes, the
// type ("data", "basic", "text", "machine"), the attribute byte as
// stored, the state ("complete", "failed", "twice", "broken"), the sectors
// at fault ({"track", "c", "h", "r", "n"}) and the path it is saved
// under, as `d88 get` names it. Returns false when the image could not be
// read (the object then says null), or `out` could not be written.
bool WriteFsListing(d88_image* image, int32_t disk, std::FILE* out);

// Writes entry `index` of disk `disk`'s file system to `outPath`, its
// bytes as d88_fs_read gives them. False for no file system, no such
// file, or a read or write that failed.
bool WriteFsFile(d88_image* image, int32_t disk, int32_t index,
                 const char* outPath);

// Writes every file of disk `disk`'s file system under `folder`, each at
// the path `d88 get` gives it (a subdirectory's files in a folder of its
// own), and appends those paths, relative to `folder`, to `written`, in
// the order written. False, with the files before written, for no file
// system or a file that could not be written.
bool WriteFsFiles(d88_image* image, int32_t disk, const char* folder,
                  std::vector<std::string>* written);

}  // namespace page

#endif  // PAGE_FS_LISTING_H_
