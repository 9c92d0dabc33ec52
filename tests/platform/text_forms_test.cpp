// Strings as JSON and bytes as hexadecimal, as the page's account and the
// d88 command write them.
#include "platform/text_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace d88test {
namespace {

// Every piece a form hands on, in order.
class Pieces final : public platform::TextSink {
 public:
  void Put(const char* bytes, size_t length) override {
    // Copies by length, so a zero byte inside a piece survives and the piece stays valid once the
    // caller reuses its buffer.
    pieces.emplace_back(bytes, length);
  }
  std::string Joined() const {
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    return joined;
  }

  std::vector<std::string> pieces;
};

std::string Json(const std::string& text, platform::JsonText form) {
  Pieces sink;
  platform::WriteJsonString(sink, text.data(), text.size(), form);
  return sink.Joined();
}

TEST(TextFormsTest, JsonStringsEscapeWhatJsonAsks) {
  for (const platform::JsonText form :
       {platform::JsonText::Utf8, platform::JsonText::Ascii}) {
    EXPECT_EQ(Json("", form), "\"\"");
    EXPECT_EQ(Json("MUS000", form), "\"MUS000\"");
    EXPECT_EQ(Json("a\"b\\c/", form), "\"a\\\"b\\\\c/\"");
    // The explicit length of 6 keeps the leading zero byte; built from the pointer alone, the
    // string would be empty. 0x1F and the space stand on either side of the escaping limit.
    EXPECT_EQ(Json(std::string("\0\x01\n\x1f ~", 6), form),
              "\"\\u0000\\u0001\\u000a\\u001f ~\"");
  }
  // From 0x7F up: kept in UTF-8 text, escaped where the string is ASCII.
  const std::string high = "\x7f\xe3\x81\x82\xff";
  // The lone 0xFF is no valid UTF-8 and still passes unchanged. In the ASCII form each byte is
  // escaped by itself, so the three bytes E3 81 82 give three escapes, not one.
  EXPECT_EQ(Json(high, platform::JsonText::Utf8), "\"" + high + "\"");
  EXPECT_EQ(Json(high, platform::JsonText::Ascii),
            "\"\\u007f\\u00e3\\u0081\\u0082\\u00ff\"");
}

TEST(TextFormsTest, HexIsTwoLowerCaseDigitsAByte) {
  const uint8_t bytes[] = {0x00, 0x0a, 0x7f, 0x80, 0xde, 0xff};
  Pieces sink;
  platform::WriteHex(sink, bytes, sizeof bytes);
  EXPECT_EQ(sink.Joined(), "000a7f80deff");
  Pieces none;
  platform::WriteHex(none, bytes, 0);
  // Asks for no piece at all, which Joined could not tell from an empty piece.
  EXPECT_TRUE(none.pieces.empty());
}

TEST(TextFormsTest, ALongFormComesWholeInPieces) {
  std::vector<uint8_t> bytes(1000);
  std::string hex;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The product wraps at 256 (i = 37 gives 259, stored as 3). As 7 is odd, the 1000 bytes take
    // on every byte value.
    bytes[i] = static_cast<uint8_t>(i * 7);
    static const char digits[] = "0123456789abcdef";
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  Pieces sink;
  platform::WriteHex(sink, bytes.data(), bytes.size());
  // Without a second piece, the comparison below would not test the joins between pieces.
  EXPECT_GT(sink.pieces.size(), 1u);
  EXPECT_EQ(sink.Joined(), hex);

  const std::string text(500, '\n');
  std::string escaped = "\"";
  for (size_t i = 0; i < text.size(); ++i) escaped += "\\u000a";
  EXPECT_EQ(Json(text, platform::JsonText::Utf8), escaped + "\"");
}

}  // namespace
}  // namespace d88test
