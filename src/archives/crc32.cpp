// CRC-32 with zlib's crc32.
#include "archives/crc32.h"

#include <zlib.h>

namespace archives {

uint32_t Crc32(uint32_t crc, const void* bytes, size_t size) {
  const Bytef* next = static_cast<const Bytef*>(bytes);
  uLong sum = crc;
  // zlib takes an unsigned int's worth a call.
  while (size > 0) {
    const uInt piece = size > 0x40000000 ? 0x40000000 : uInt(size);
    sum = crc32(sum, next, piece);
    next += piece;
    size -= piece;
  }
  return static_cast<uint32_t>(sum);
}

}  // namespace archives
