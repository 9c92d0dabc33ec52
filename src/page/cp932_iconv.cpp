// The browser's C library (musl's iconv, as Emscripten ships it) knows
// Shift_JIS but not code page 932, under which libarchive asks for the
// names of LZH members: such an archive then failed at its first header in
// the page alone. The link wraps iconv's three calls: CP932 to UTF-8 is
// converted here, by its own table (musl's Shift_JIS lacks NEC's and IBM's
// characters); every other conversion is musl's, CP932's other names and
// directions as its Shift_JIS.
#include <errno.h>
#include <iconv.h>
#include <strings.h>

#include "page/cp932_names.h"

extern "C" iconv_t __real_iconv_open(const char* to, const char* from);
extern "C" size_t __real_iconv(iconv_t cd, char** in, size_t* inLeft,
                               char** out, size_t* outLeft);
extern "C" int __real_iconv_close(iconv_t cd);

namespace {

// The handle of the one conversion done here; its address is all it is.
char cp932ToUtf8;

iconv_t Cp932Handle() { return static_cast<iconv_t>(&cp932ToUtf8); }

bool IsCp932(const char* charset) {
  static const char* const names[] = {"CP932", "MS932", "WINDOWS-31J",
                                      "MS_KANJI"};
  if (charset == nullptr) return false;
  for (const char* name : names)
    if (strcasecmp(charset, name) == 0) return true;
  return false;
}

bool IsUtf8(const char* charset) {
  return charset != nullptr && (strcasecmp(charset, "UTF-8") == 0 ||
                                strcasecmp(charset, "UTF8") == 0);
}

const char* Musl(const char* charset) {
  return IsCp932(charset) ? "SHIFT_JIS" : charset;
}

}  // namespace

extern "C" iconv_t __wrap_iconv_open(const char* to, const char* from) {
  if (IsCp932(from) && IsUtf8(to)) return Cp932Handle();
  return __real_iconv_open(Musl(to), Musl(from));
}

extern "C" size_t __wrap_iconv(iconv_t cd, char** in, size_t* inLeft,
                               char** out, size_t* outLeft) {
  if (cd != Cp932Handle()) return __real_iconv(cd, in, inLeft, out, outLeft);
  // A call without input resets the state, which a stateless code has not.
  if (in == nullptr || *in == nullptr) return 0;
  const char* from = *in;
  const page::Conversion result =
      page::Cp932ToUtf8(&from, inLeft, out, outLeft);
  *in = const_cast<char*>(from);
  switch (result) {
    case page::Conversion::Done:
      return 0;
    case page::Conversion::Invalid:
      errno = EILSEQ;
      break;
    case page::Conversion::Incomplete:
      errno = EINVAL;
      break;
    case page::Conversion::OutputFull:
      errno = E2BIG;
      break;
  }
  return static_cast<size_t>(-1);
}

extern "C" int __wrap_iconv_close(iconv_t cd) {
  return cd == Cp932Handle() ? 0 : __real_iconv_close(cd);
}
