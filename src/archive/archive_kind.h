// Which archive, if any, a file is: decided by its first bytes alone, never
// by its name.
#ifndef ARCHIVE_ARCHIVE_KIND_H_
#define ARCHIVE_ARCHIVE_KIND_H_

#include <cstdint>

namespace archives {

enum class ArchiveKind { None, Zip, SevenZip, Lzh, Gzip, Bzip2, Xz };

// The bytes of a file's start that ArchiveKindOf needs to see.
constexpr int32_t SignatureSize = 22;

// The kind of archive whose file starts with the `length` bytes at `head`
// (SignatureSize, or fewer when the file is shorter). None for every other
// file, a D88 image among them: each signature is one that a disk name
// cannot plausibly begin with.
ArchiveKind ArchiveKindOf(const uint8_t* head, int32_t length);

}  // namespace archives

#endif  // ARCHIVE_ARCHIVE_KIND_H_
