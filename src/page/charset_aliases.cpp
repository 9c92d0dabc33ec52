// The browser's C library (musl's iconv, as Emscripten ships it) knows
// Shift_JIS but not its Windows name, CP932, under which libarchive asks
// for the names of LZH members: such an archive then failed at its first
// header in the page alone. The link wraps iconv_open, and this gives
// CP932 and its other names the Shift_JIS that musl holds (its JIS X 0208
// table: names of NEC's and IBM's extra characters still fail to convert,
// and are then refused as elsewhere).
#include <iconv.h>
#include <strings.h>

extern "C" iconv_t __real_iconv_open(const char* to, const char* from);

namespace {

const char* Known(const char* charset) {
  static const char* const windowsNames[] = {"CP932", "MS932", "WINDOWS-31J",
                                             "MS_KANJI"};
  if (charset == nullptr) return charset;
  for (const char* name : windowsNames)
    if (strcasecmp(charset, name) == 0) return "SHIFT_JIS";
  return charset;
}

}  // namespace

extern "C" iconv_t __wrap_iconv_open(const char* to, const char* from) {
  return __real_iconv_open(Known(to), Known(from));
}
