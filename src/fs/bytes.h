// Little-endian fields of the file systems' tables, byte by byte.
#ifndef FS_BYTES_H_
#define FS_BYTES_H_

#include <cstdint>

namespace fs {

inline uint32_t Le16(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

inline uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// A byte of two BCD digits, or -1 where it holds another.
inline int32_t Bcd(uint8_t b) {
  if ((b & 0x0F) > 9 || (b >> 4) > 9) return -1;
  return (b >> 4) * 10 + (b & 0x0F);
}

}  // namespace fs

#endif  // FS_BYTES_H_
