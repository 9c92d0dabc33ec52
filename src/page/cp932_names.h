// Code page 932 (Shift_JIS as Windows has it) into UTF-8, for the names of
// archive members in the browser, whose C library converts only the JIS
// X 0208 part of it.
#ifndef PAGE_CP932_NAMES_H_
#define PAGE_CP932_NAMES_H_

#include <cstddef>

namespace page {

enum class Conversion {
  Done,        // every input byte converted
  Invalid,     // a byte or pair that is no character, where *in stops
  Incomplete,  // the input ends inside a pair
  OutputFull,  // the output has no room for the next character
};

// Converts the `*inLeft` bytes at `*in` to UTF-8 at `*out` (room for
// `*outLeft`), as iconv(3) does: the four are moved past what was
// converted, and the result says why it stopped. A character is taken
// whole or not at all.
Conversion Cp932ToUtf8(const char** in, size_t* inLeft, char** out,
                       size_t* outLeft);

}  // namespace page

#endif  // PAGE_CP932_NAMES_H_
