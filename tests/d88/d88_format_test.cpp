// The little-endian field readers, whatever the host's byte order.
#include "d88/d88_format.h"

#include <gtest/gtest.h>

namespace d88 {
namespace {

// Both readers run over the same four bytes in each row: the 16-bit one takes the first two, the
// 32-bit one takes all four as a signed value.
TEST(LittleEndianTest, DecodesLowestByteFirst) {
  struct Case {
    const char* what;
    uint8_t bytes[4];
    uint16_t le16;
    int32_t le32;
  };
  // In "order", 0x01 + (0x02 << 8) gives 0x0201; a read in the opposite order would give 0x0102.
  const Case cases[] = {
      {"zero", {0, 0, 0, 0}, 0, 0},
      {"order", {0x01, 0x02, 0x03, 0x04}, 0x0201, 0x04030201},
      {"high bits of each byte", {0xFF, 0x80, 0x7F, 0x00}, 0x80FF, 0x007F80FF},
      {"largest positive", {0xFF, 0xFF, 0xFF, 0x7F}, 0xFFFF, 0x7FFFFFFF},
      {"minus one", {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, -1},
      {"most negative", {0x00, 0x00, 0x00, 0x80}, 0, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadLE16(c.bytes), c.le16);
    EXPECT_EQ(ReadLE32(c.bytes), c.le32);
  }
}

}  // namespace
}  // namespace d88
