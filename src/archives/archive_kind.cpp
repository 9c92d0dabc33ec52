// Telling an archive from an image by a file's first bytes.
#include "archives/archive_kind.h"

#include <cstring>

namespace archives {

namespace {

bool StartsWith(const uint8_t* head, int32_t length, const char* signature,
                int32_t size, int32_t at = 0) {
  return length >= at + size && std::memcmp(head + at, signature, size) == 0;
}

// An LZH member header: "-lh?-" or "-lz?-" at offset 2, and a header level
// of 0 to 2 at offset 20.
bool IsLzh(const uint8_t* head, int32_t length) {
  if (length < 21 || head[2] != '-' || head[3] != 'l' || head[6] != '-')
    return false;
  return (head[4] == 'h' || head[4] == 'z') && head[20] <= 2;
}

// A ustar header's magic: "ustar\0" (POSIX and pax) or "ustar " followed by
// " \0" (GNU).
bool IsTar(const uint8_t* head, int32_t length) {
  return length >= 263 && StartsWith(head, length, "ustar", 5, 257) &&
         (head[262] == '\0' || head[262] == ' ');
}

}  // namespace

ArchiveKind ArchiveKindOf(const uint8_t* head, int32_t length) {
  // A zip starts with a member's local header, or is an empty archive's
  // end record.
  if (StartsWith(head, length, "PK\x03\x04", 4) ||
      StartsWith(head, length, "PK\x05\x06", 4))
    return ArchiveKind::Zip;
  if (StartsWith(head, length, "7z\xBC\xAF\x27\x1C", 6))
    return ArchiveKind::SevenZip;
  // RAR 4 ("Rar!" 1A 07 00) and RAR 5 ("Rar!" 1A 07 01 00).
  if (StartsWith(head, length, "Rar!\x1A\x07\x00", 7) ||
      StartsWith(head, length, "Rar!\x1A\x07\x01\x00", 8))
    return ArchiveKind::Rar;
  // Before LZH, whose test is the weakest: a tar's first member may have a
  // name such as "xx-lh0-".
  if (IsTar(head, length)) return ArchiveKind::Tar;
  if (IsLzh(head, length)) return ArchiveKind::Lzh;
  // gzip with its one method, deflate.
  if (StartsWith(head, length, "\x1F\x8B\x08", 3)) return ArchiveKind::Gzip;
  // bzip2: "BZh", the block size, then a block's or the end's magic.
  if (length >= 10 && StartsWith(head, length, "BZh", 3) && head[3] >= '1' &&
      head[3] <= '9' &&
      (StartsWith(head, length, "\x31\x41\x59\x26\x53\x59", 6, 4) ||
       StartsWith(head, length, "\x17\x72\x45\x38\x50\x90", 6, 4)))
    return ArchiveKind::Bzip2;
  if (StartsWith(head, length,
                 "\xFD"
                 "7zXZ\x00",
                 6))
    return ArchiveKind::Xz;
  return ArchiveKind::None;
}

bool IsStream(ArchiveKind kind) {
  return kind == ArchiveKind::Gzip || kind == ArchiveKind::Bzip2 ||
         kind == ArchiveKind::Xz;
}

}  // namespace archives
