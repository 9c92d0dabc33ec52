// The file systems' core: one disk's directory read once into entries,
// each file's sectors in order, and what a check finds. Each kind (one
// file each: fat12.cpp, n88.cpp, hubasic.cpp) reads its own structures
// and hands each file here with its allocation; the walk of a chain, the
// verdict on its sectors and the reads are shared. The C interface
// (d88_c_fs.cpp) is a thin skin over it.
#ifndef FS_FILE_SYSTEM_H_
#define FS_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>

#include "d88/array.h"
#include "d88/core.h"
#include "d88/d88_fs.h"
#include "fs/volume.h"

namespace fs {

// A sector of a file: its track and number R.
struct FileSector {
  int32_t track;
  int32_t r;
};

// What a kind's allocation table says of one cluster.
struct Link {
  enum What {
    Next,      // `value`: the next cluster
    End,       // the file's last cluster; `value`: the sectors it uses
    Free,      // not in use
    Reserved,  // the DOS's own (its tables, the IPL) or marked bad
    Invalid    // a value the kind gives no meaning
  };
  What what;
  int32_t value;
};

// A kind's allocation as the shared walk sees it: clusters 0 to
// `clusters - 1`, each of `sectorsPerCluster` sectors.
class Allocation {
 public:
  virtual Link Follow(int32_t cluster) const = 0;
  // The sectors of `cluster`, at most `sectorsPerCluster` into `out`.
  virtual int32_t Sectors(int32_t cluster, FileSector* out) const = 0;
  int32_t clusters = 0;
  int32_t sectorsPerCluster = 0;
  // The clusters below this one are the DOS's, never a file's.
  int32_t firstData = 0;

 protected:
  ~Allocation() = default;
};

// The most sectors one cluster has on any kind (FAT12 allows 128).
constexpr int32_t MaxClusterSectors = 128;
// How deep subdirectories go before the walk stops: deeper ones are
// listed, their files are not.
constexpr int32_t MaxDepth = 16;

class FileSystem {
 public:
  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // Reads the file system of `disk` (see d88_fs_open): Error::NoFs where
  // no kind fits, Error::Argument for no such disk or kind.
  d88::Error Open(d88::Core& core, int disk, int kind);

  int Kind() const { return kind; }
  int32_t Count() const { return entries.Count(); }
  const d88_fs_entry& Entry(int32_t i) const { return entries[i]; }
  // The index of the entry at `path`, or -1 (see d88_fs_find).
  int32_t Find(const char* path) const;
  // Reads entry `i` (see d88_fs_read); its size in `*size`, the dump's
  // report on its sectors in `*report`.
  d88::Error Read(int32_t i, uint8_t* dest, size_t max, size_t* size,
                  d88_report* report);
  // The findings (see d88_fs_check).
  const d88::Array<d88_fs_finding>& Findings() const { return findings; }

  // For the kinds. The volume, as loaded.
  Volume& Disk() { return volume; }
  // Sector `logical` of a disk of `perTrack` sectors a track, numbered
  // from 1: its track and R.
  static FileSector Logical(int32_t logical, int32_t perTrack) {
    return {logical / perTrack, logical % perTrack + 1};
  }
  // Reads `count` sectors of `size` bytes from `sectors` into `dest`
  // (room for count * size): false where one is not there whole.
  bool ReadRun(const FileSector* sectors, int32_t count, int32_t size,
               uint8_t* dest);
  // Starts the listing of a kind: its sector size and allocation.
  void Begin(int fsKind, int32_t sectorBytes, const Allocation* table);
  // Adds `entry` (its name, type, flags and dates set) whose allocation
  // starts at `first`; `stored` its byte count where the kind keeps one
  // and it is set, else -1. A first cluster of -1 is an empty file. Fills
  // in its sectors, size and state, and the findings of its allocation;
  // false when memory cannot be had.
  bool AddFile(d88_fs_entry& entry, int32_t first, int64_t stored);
  // Adds a finding; false when memory cannot be had.
  bool AddFinding(int32_t findingKind, int32_t entry, int32_t cluster,
                  uint32_t value, const d88_fs_sector* sector);
  // The bytes of entry `i` (a directory's, to be read as one): false when
  // memory cannot be had.
  bool EntryBytes(int32_t i, d88::Array<uint8_t>* out);
  // A kind's reader of one directory's `size` bytes at `bytes`, its entries
  // added with `parent` (-1 for the root): false when memory cannot be had.
  using DirectoryReader = bool (*)(FileSystem& fs, const uint8_t* bytes,
                                   size_t size, int32_t parent);
  // Reads each subdirectory listed so far, and those they list, with
  // `read`, down to MaxDepth: false when memory cannot be had.
  bool ReadSubdirectories(DirectoryReader read);
  // How many directories entry `i` lies below (0 in the root), at most
  // MaxDepth + 1.
  int32_t Depth(int32_t i) const;
  // Ends the listing: the clusters in use that no file holds.
  bool End();
  // An entry with its fields cleared: no addresses, no date, no user.
  static d88_fs_entry BlankEntry(int32_t parent);

 private:
  // Where an entry's sectors lie in `sectors`.
  struct Span {
    int32_t first;
    int32_t count;
  };
  bool MarkBad(d88_fs_entry& entry, int32_t state, const d88_fs_sector& id);
  // The sectors of `cluster` appended to the entry's, judged.
  bool TakeCluster(d88_fs_entry& entry, int32_t index, int32_t cluster,
                   int32_t used);

  d88::Core* core = nullptr;
  Volume volume;
  int kind = 0;
  int32_t sectorSize = 0;
  const Allocation* allocation = nullptr;
  d88::Array<d88_fs_entry> entries;
  d88::Array<Span> spans;
  d88::Array<FileSector> sectors;
  // Each of those sectors' verdict, judged once at the listing.
  d88::Array<Verdict> verdicts;
  // The entry that holds each cluster, -1 for none.
  d88::Array<int32_t> owners;
  d88::Array<d88_fs_finding> findings;
};

// Each kind's reader: Error::NoFs where the disk does not hold it (with
// `strict`, its structures scored as the detection of D88_FS_AUTO takes
// them), else its entries added to `fs`.
d88::Error OpenFat12(FileSystem& fs, bool strict);
d88::Error OpenN88(FileSystem& fs, bool strict);
d88::Error OpenHuBasic(FileSystem& fs, bool strict);
d88::Error OpenFBasic(FileSystem& fs, bool strict);
d88::Error OpenCpm(FileSystem& fs, bool strict);

}  // namespace fs

#endif  // FS_FILE_SYSTEM_H_
