// Text for a terminal converts whole or not at all.
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include "message_bytes.h"

namespace d88test {
namespace {

#ifndef _WIN32

// Checks that text is converted completely or gives a size of 0. Windows builds test
// ConvertForConsole, which gives UTF-16, and other builds test ConvertText with a named codeset.
// Both are tried with a good message, a text that ends inside a character, and too little room.
TEST(ConvertTextTest, ConvertsWholeTextsOrNothing) {
  SKIP_WITHOUT_SHIFT_JIS_CONVERTER();
  struct Case {
    const char* what;
    std::string text;
    const char* codeset;
    size_t capacity;
    std::string expected;  // empty: not converted
  };
  const Case cases[] = {
      {"UTF-8", OpenFailedMessage, "UTF-8", 512, OpenFailedUtf8},
      {"EUC-JP", OpenFailedMessage, "EUC-JP", 512,
       "\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\xA4\xF2\xA5\xAA\xA1\xBC\xA5\xD7\xA5"
       "\xF3"
       "\xA4\xC7\xA4\xAD\xA4\xDE\xA4\xBB\xA4\xF3.\n"},
      {"an encoding without the characters", OpenFailedMessage, "ISO-8859-1",
       512, ""},
      {"an unknown encoding", OpenFailedMessage, "NO-SUCH-CODESET", 512, ""},
      {"no encoding", OpenFailedMessage, nullptr, 512, ""},
      {"a text cut inside a character", "MUS100 \x82", "UTF-8", 512, ""},
      {"no room for all of it", OpenFailedMessage, "UTF-8", 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char out[512];
    const size_t size = platform::ConvertText(c.text.data(), c.text.size(),
                                              c.codeset, out, c.capacity);
    // The string is built from the returned size, so the test needs no terminator in the buffer,
    // and a size of 0 equals the empty expectation.
    EXPECT_EQ(std::string(out, size), c.expected);
  }
}

#else

TEST(ConvertTextTest, ConsoleGetsUtf16) {
  wchar_t out[512];
  const std::string text = OpenFailedMessage;
  const size_t units =
      platform::ConvertForConsole(text.data(), text.size(), out, 512);
  EXPECT_EQ(std::wstring(out, units),
            L"\u30D5\u30A1\u30A4\u30EB\u3092\u30AA\u30FC\u30D7\u30F3\u3067"
            L"\u304D\u307E\u305B\u3093.\n");
  // 0x82 opens a two-byte Shift_JIS character whose second byte is absent. The readable part
  // before it must not be delivered alone.
  const std::string cut = "MUS100 \x82";
  EXPECT_EQ(platform::ConvertForConsole(cut.data(), cut.size(), out, 512), 0u);
  // The message takes 16 units, 14 characters with the full stop and newline, so room for 5 must
  // give none.
  EXPECT_EQ(platform::ConvertForConsole(text.data(), text.size(), out, 5), 0u);
}

#endif

}  // namespace
}  // namespace d88test
