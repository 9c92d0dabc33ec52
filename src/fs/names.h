// Names as the machines store them, decoded to UTF-8 with libd88's own
// tables: it needs the C library alone.
#ifndef FS_NAMES_H_
#define FS_NAMES_H_

#include <cstdint>

namespace fs {

enum class Charset {
  Cp932,     // Shift_JIS as Windows has it (MS-DOS, N88-BASIC)
  JisX0201,  // one byte a character: ASCII with ¥ and ‾, katakana (X1, FM)
  Ascii,     // CP/M's seven bits
};

// Decodes the `size` bytes at `bytes` from `set` into `out` (room for
// `room` bytes, at least 4 a byte plus 1), NUL-terminated, trailing spaces
// dropped. A byte or pair the set has no character for is U+FFFD.
void DecodeName(const uint8_t* bytes, int32_t size, Charset set, char* out,
                int32_t room);

}  // namespace fs

#endif  // FS_NAMES_H_
