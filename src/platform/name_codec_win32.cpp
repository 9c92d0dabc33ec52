// Disk names decoded on Windows, with the system's code page 932.
#include "platform/platform.h"

#include <windows.h>

#include <cstring>

#include "platform/name_codec.h"

namespace platform {

namespace {

const char Replacement[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

bool NameToUtf8(const uint8_t* bytes, size_t size, char* utf8,
                size_t capacity) {
  if (capacity == 0) return false;
  utf8[0] = '\0';
  if (capacity < NameUtf8Capacity(size)) return false;
  char* out = utf8;
  // One character at a time, so that a byte or pair that does not decode
  // becomes U+FFFD alone: the system would otherwise put its own default
  // character in its place.
  for (size_t i = 0; i < size;) {
    const char* in = reinterpret_cast<const char*>(bytes + i);
    int take = IsDBCSLeadByteEx(932, bytes[i]) && i + 1 < size ? 2 : 1;
    wchar_t wide[2];
    int got = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, take, wide, 2);
    if (got == 0 && take == 2) {
      take = 1;  // a lead byte whose pair does not decode
      got = 0;
    }
    const int written =
        got > 0
            ? WideCharToMultiByte(CP_UTF8, 0, wide, got, out,
                                  static_cast<int>(capacity - 1 - (out - utf8)),
                                  nullptr, nullptr)
            : 0;
    if (written > 0) {
      out += written;
    } else {
      std::memcpy(out, Replacement, 3);
      out += 3;
    }
    i += static_cast<size_t>(take);
  }
  *out = '\0';
  return true;
}

}  // namespace platform
