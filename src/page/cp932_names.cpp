// CP932 to UTF-8 by the table of its pairs.
#include "page/cp932_names.h"

#include <cstdint>

namespace page {

namespace {

constexpr int LeadCount = 60;                // 0x81-0x9F, 0xE0-0xFC
constexpr int TrailCount = 0xFC - 0x40 + 1;  // 0x40-0xFC

const uint16_t Pairs[LeadCount][TrailCount] = {
#include "page/cp932_table.inc"
};

// The row of `lead` in Pairs, or -1 for a byte that is no lead byte.
int LeadRow(unsigned lead) {
  if (lead >= 0x81 && lead <= 0x9F) return static_cast<int>(lead - 0x81);
  if (lead >= 0xE0 && lead <= 0xFC) return static_cast<int>(lead - 0xE0 + 31);
  return -1;
}

// The code point of the single byte `byte`, or 0 for a lead byte.
uint32_t Single(unsigned byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xA1 && byte <= 0xDF) return 0xFF61 + (byte - 0xA1);  // kana
  // As Windows maps the bytes that begin no pair.
  if (byte == 0x80 || byte == 0xA0) return byte;
  if (byte >= 0xFD) return 0xF8F0 + (byte - 0xFD);
  return 0;
}

int Utf8Size(uint32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

void PutUtf8(uint32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
  } else if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | c >> 6);
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out[0] = static_cast<char>(0xE0 | c >> 12);
    out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

Conversion Cp932ToUtf8(const char** in, size_t* inLeft, char** out,
                       size_t* outLeft) {
  while (*inLeft > 0) {
    const unsigned first = static_cast<unsigned char>((*in)[0]);
    uint32_t c = Single(first);
    size_t taken = 1;
    if (c == 0 && first != 0) {
      const int row = LeadRow(first);
      if (*inLeft < 2) return Conversion::Incomplete;
      const unsigned second = static_cast<unsigned char>((*in)[1]);
      if (second < 0x40 || second > 0xFC) return Conversion::Invalid;
      c = Pairs[row][second - 0x40];
      if (c == 0) return Conversion::Invalid;
      taken = 2;
    }
    const size_t size = static_cast<size_t>(Utf8Size(c));
    if (*outLeft < size) return Conversion::OutputFull;
    PutUtf8(c, *out);
    *in += taken;
    *inLeft -= taken;
    *out += size;
    *outLeft -= size;
  }
  return Conversion::Done;
}

}  // namespace page
