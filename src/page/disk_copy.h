// A disk of an image copied out on its own, as a one-disk image file: what
// the page merges when several files hold a disk of one kind.
#ifndef PAGE_DISK_COPY_H_
#define PAGE_DISK_COPY_H_

#include "d88/disk_info.h"
#include "platform/byte_source.h"

namespace page {

// Writes the bytes of the disk that `info` describes, from its offset to
// its offset plus its size field (what `source` holds of them, for a cut
// image), to a new file `path`, replacing one of that name in one step as
// the tool's outputs are (platform/replace_file.h). False when the bytes
// could not be read or written whole; `path` is then as it was.
bool WriteDiskCopy(platform::ByteSource& source, const d88::DiskInfo& info,
                   const char* path);

}  // namespace page

#endif  // PAGE_DISK_COPY_H_
