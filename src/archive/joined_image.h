// The D88 images inside an archive, joined in memory as `cat` would join
// them once unpacked. Nothing of the archive touches the file system: no
// member is written out, and no member's name is used as a path.
#ifndef ARCHIVE_JOINED_IMAGE_H_
#define ARCHIVE_JOINED_IMAGE_H_

#include <cstddef>
#include <cstdint>

#include "archive/archive_kind.h"
#include "d88/byte_source.h"

namespace archives {

// The largest joined image taken: 64 disks of a 2HD image fit below it.
constexpr size_t MaxJoinedSize = 96u * 1024 * 1024;

// True when `name`, a member's name as the archive stores it, ends in one
// of the extensions under which D88 images circulate, in any case: .d88,
// .d77, .d68, .d98, .88d, .98d. False for nullptr.
bool IsImageName(const char* name);

enum class JoinResult {
  Complete,     // every member taken was read in full
  Failed,       // a member (or the archive) could not be read in full or
                // failed its check; the members before it are joined
  NoImage,      // the archive holds no member to take
  TooLarge,     // the members taken exceed MaxJoinedSize
  Unsupported,  // this build reads no archives
};

// Reads the archive of `kind` (not None) from `source` and joins the
// members it takes: in archive order, every regular file whose name
// IsImageName; when there is none, the archive's one regular file if it
// holds exactly one. A gzip, bzip2 or xz stream is a single member.
// On Complete and Failed, `data` and `size` hold the joined bytes (on
// Failed, without any byte of the member that failed or of those behind
// it), valid until ReleaseJoinedImage; otherwise they hold nothing.
JoinResult JoinImages(d88::ByteSource& source, ArchiveKind kind,
                      const uint8_t** data, size_t* size);

// Frees what JoinImages holds; safe to call at any time.
void ReleaseJoinedImage();

}  // namespace archives

#endif  // ARCHIVE_JOINED_IMAGE_H_
