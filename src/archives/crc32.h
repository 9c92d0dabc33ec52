// CRC-32 as zip and gzip take it, from zlib: its own small library
// (d88crc), so that only the programs that need the sum link zlib for it.
#ifndef ARCHIVES_CRC32_H_
#define ARCHIVES_CRC32_H_

#include <cstddef>
#include <cstdint>

namespace archives {

// The CRC-32 of the bytes before, `crc` (0 for none), followed by the
// `size` bytes at `bytes`.
uint32_t Crc32(uint32_t crc, const void* bytes, size_t size);

}  // namespace archives

#endif  // ARCHIVES_CRC32_H_
