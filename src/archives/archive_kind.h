// Which archive, if any, a file is: decided by its first bytes alone, never
// by its name.
#ifndef ARCHIVES_ARCHIVE_KIND_H_
#define ARCHIVES_ARCHIVE_KIND_H_

#include <cstdint>

namespace archives {

// Rar is known so that it can be refused by name; it is never read.
enum class ArchiveKind { None, Zip, SevenZip, Tar, Lzh, Gzip, Bzip2, Xz, Rar };

// The bytes of a file's start that ArchiveKindOf needs to see: a tar's
// magic lies at offset 257.
constexpr int32_t SignatureSize = 263;

// The kind of archive whose file starts with the `length` bytes at `head`
// (SignatureSize, or fewer when the file is shorter). None for every other
// file, a D88 image among them: each signature is one that a disk name
// (or, for tar, a disk's track table) cannot plausibly hold.
ArchiveKind ArchiveKindOf(const uint8_t* head, int32_t length);

// True for the kinds that are one compressed stream (gzip, bzip2, xz)
// rather than an archive of members.
bool IsStream(ArchiveKind kind);

}  // namespace archives

#endif  // ARCHIVES_ARCHIVE_KIND_H_
