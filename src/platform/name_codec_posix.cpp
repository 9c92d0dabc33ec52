// Disk names decoded on POSIX, with the C library's iconv (CP932).
#include "platform/platform.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>

#include "platform/name_codec.h"

namespace platform {

namespace {

const char Replacement[] = "\xEF\xBF\xBD";  // U+FFFD

void Append(const char* text, size_t size, char** out) {
  std::memcpy(*out, text, size);
  *out += size;
}

}  // namespace

bool NameToUtf8(const uint8_t* bytes, size_t size, char* utf8,
                size_t capacity) {
  if (capacity == 0) return false;
  utf8[0] = '\0';
  if (capacity < NameUtf8Capacity(size)) return false;
  char* out = utf8;
  const iconv_t codec = iconv_open("UTF-8", "CP932");
  if (codec == reinterpret_cast<iconv_t>(-1)) {
    for (size_t i = 0; i < size; ++i) {
      if (bytes[i] < 0x80)
        *out++ = static_cast<char>(bytes[i]);
      else
        Append(Replacement, 3, &out);
    }
    *out = '\0';
    return true;
  }
  // iconv's input pointer is not const on every system.
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  size_t inLeft = size;
  while (inLeft > 0) {
    size_t outLeft = capacity - 1 - static_cast<size_t>(out - utf8);
    if (iconv(codec, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
      break;
    // A byte that starts nothing, or a pair cut at the end: one
    // replacement for its first byte, and the decoding goes on behind it.
    // A lack of room cannot come: every byte takes at most three.
    if (errno != EILSEQ && errno != EINVAL) break;
    Append(Replacement, 3, &out);
    ++in;
    --inLeft;
    iconv(codec, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(codec);
  *out = '\0';
  return true;
}

}  // namespace platform
