// Code page 932 into UTF-8 for the browser's archive names, as iconv(3)
// does it: every kind of character, and each way a conversion stops.
#include "page/cp932_names.h"

#include <gtest/gtest.h>

#include <string>

namespace d88test {
namespace {

// Converts each case with one call and checks the result, the bytes written and where all four
// in-out arguments end. A stop leaves the input at the start of the character that could not be
// converted, with the output before it kept, so "A" followed by a bad pair counts one byte taken.
TEST(Cp932NamesTest, EachKindOfCharacterAndEachStop) {
  const struct {
    const char* what;
    std::string in;
    // The room the converter is told of, at most the 64 bytes of the buffer below. With 3, "A"
    // leaves 2, too few for the three bytes of the circled one, and none of it is written.
    size_t room;
    page::Conversion result;
    std::string out;  // what was written
    size_t consumed;  // input bytes taken
  } cases[] = {
      {"ASCII", "DISK1.D88", 64, page::Conversion::Done, "DISK1.D88", 9},
      {"half-width kana", "\xB1\xDD", 64, page::Conversion::Done,
       "\xEF\xBD\xB1\xEF\xBE\x9D", 2},
      {"JIS X 0208: シナリオ", "\x83\x56\x83\x69\x83\x8A\x83\x49", 64,
       page::Conversion::Done,
       "\xE3\x82\xB7\xE3\x83\x8A\xE3\x83\xAA\xE3\x82\xAA", 8},
      {"NEC's circled one", "\x87\x40", 64, page::Conversion::Done,
       "\xE2\x91\xA0", 2},
      {"IBM's small roman one", "\xFA\x40", 64, page::Conversion::Done,
       "\xE2\x85\xB0", 2},
      {"the full-width tilde, as Windows maps it", "\x81\x60", 64,
       page::Conversion::Done, "\xEF\xBD\x9E", 2},
      {"a pair that is no character", "A\x85\x40", 64,
       page::Conversion::Invalid, "A", 1},
      {"a trail byte out of range", "A\x81\x20", 64, page::Conversion::Invalid,
       "A", 1},
      {"a lead byte at the end", "A\x81", 64, page::Conversion::Incomplete, "A",
       1},
      {"no room for a whole character", "A\x87\x40", 3,
       page::Conversion::OutputFull, "A", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    char buffer[64] = {};
    const char* in = c.in.data();
    size_t inLeft = c.in.size();
    char* out = buffer;
    size_t outLeft = c.room;
    EXPECT_EQ(page::Cp932ToUtf8(&in, &inLeft, &out, &outLeft), c.result);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(out - buffer)), c.out);
    EXPECT_EQ(static_cast<size_t>(in - c.in.data()), c.consumed);
    // The counts left must agree with how far the pointers moved.
    EXPECT_EQ(inLeft, c.in.size() - c.consumed);
    EXPECT_EQ(outLeft, c.room - c.out.size());
  }
}

}  // namespace
}  // namespace d88test
