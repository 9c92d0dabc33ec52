// The D88 images inside an archive, read into memory member by member, each
// kept apart so that it can be walked as an image file of its own. Nothing
// of the archive touches the file system: no member is written out, and no
// member's name is used as a path.
#ifndef ARCHIVES_ARCHIVE_IMAGES_H_
#define ARCHIVES_ARCHIVE_IMAGES_H_

#include <cstddef>
#include <cstdint>

#include "archives/archive_kind.h"
#include "platform/byte_source.h"
#include "d88/d88.h"

namespace archives {

// The most bytes taken from one archive, all its images together: 64 disks
// of a 2HD image fit below it.
constexpr size_t MaxImagesSize = 96u * 1024 * 1024;

// A member shorter than a disk header holds no disk and is not kept, so
// at most this many are.
constexpr int32_t MaxImages =
    static_cast<int32_t>(MaxImagesSize / D88_DISK_HEADER_SIZE) + 1;

// The names of the first members kept are held for a front end to show
// (each up to MaxMemberNameSize - 1 bytes, as the archive gives it, in
// UTF-8 where it can); the tool never uses a name as a path.
constexpr int32_t MaxNamedMembers = 256;
constexpr int32_t MaxMemberNameSize = 256;

// The members read, in archive order, back to back in one buffer.
struct ArchiveImages {
  const uint8_t* bytes = nullptr;
  const uint32_t* ends = nullptr;  // member i ends at ends[i]
  int32_t count = 0;
  // names[i] for i below MaxNamedMembers; empty for a compressed stream's
  // one member, which has no name of its own.
  const char (*names)[MaxMemberNameSize] = nullptr;

  const char* Name(int32_t i) const {
    return names != nullptr && i < MaxNamedMembers ? names[i] : "";
  }

  const uint8_t* Data(int32_t i) const {
    return bytes + (i == 0 ? 0 : ends[i - 1]);
  }
  size_t Size(int32_t i) const { return ends[i] - (i == 0 ? 0 : ends[i - 1]); }
};

enum class ArchiveResult {
  Complete,       // every member taken was read in full
  UpToFailure,    // a member (or the archive) could not be read in full or
                  // failed its check; the members before it are kept
  NoImage,        // the archive holds no member to take
  TooLarge,       // the members taken exceed MaxImagesSize
  Unsupported,    // this build, or this system, reads no archives
  UnknownFormat,  // an archive format that the tool does not read (RAR)
  Encrypted,      // a member to take, or the archive's headers, encrypted
  Nested,         // the one member to take is itself an archive
};

// Reads the archive of `kind` (not None) from `source` and keeps the
// members it takes, in archive order:
// - every regular file whose name IsImageName; when there is none, the
//   archive's one regular file if it holds exactly one;
// - never macOS metadata (IsMacMetadata), directories or links;
// - a gzip, bzip2 or xz stream is one member, unless it holds a tar, which
//   is then read as an archive of its own.
// Nothing is kept but on Complete and UpToFailure. On UpToFailure, no byte of
// the member that failed or of those behind it is kept; for a tar inside a
// compressed stream, whose check covers the whole stream, nothing is kept
// unless that check passed. What `images` points to stays valid until
// ReleaseArchiveImages.
ArchiveResult ReadArchiveImages(platform::ByteSource& source, ArchiveKind kind,
                                ArchiveImages* images);

// Frees what ReadArchiveImages holds; safe to call at any time.
void ReleaseArchiveImages();

}  // namespace archives

#endif  // ARCHIVES_ARCHIVE_IMAGES_H_
