// Disk names as users read them: the header's name bytes, which the
// machines of the format wrote in Shift_JIS (Windows' code page 932),
// decoded to UTF-8.
#ifndef PLATFORM_NAME_CODEC_H_
#define PLATFORM_NAME_CODEC_H_

#include <cstddef>
#include <cstdint>

namespace platform {

// Room NameToUtf8 needs for `size` name bytes: each decodes to at most
// three UTF-8 bytes, the terminator included.
constexpr size_t NameUtf8Capacity(size_t size) { return 3 * size + 1; }

// Decodes the `size` bytes at `bytes` as code page 932 into `utf8`, NUL-
// terminated, each byte or pair that does not decode becoming U+FFFD.
// False, with `utf8` empty, when `capacity` is below NameUtf8Capacity.
// Where the system has no such decoder, ASCII alone decodes.
bool NameToUtf8(const uint8_t* bytes, size_t size, char* utf8, size_t capacity);

}  // namespace platform

#endif  // PLATFORM_NAME_CODEC_H_
