// CP932 and JIS X 0201 to UTF-8.
#include "fs/names.h"

#include <cstddef>

namespace fs {

namespace {

// One row per lead byte, 0x81 to 0x9F and then 0xE0 to 0xFC; a 0 entry means no character. Entries
// are 16 bits, so Put never needs a four-byte form.
const uint16_t Cp932Pairs[] =
#include "fs/cp932_table.inc"
    ;

constexpr int32_t TrailCount = 0xFD - 0x40;
constexpr uint32_t Replacement = 0xFFFD;

bool Lead(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The code point of lead byte `lead` and trail `trail`, 0 for none.
uint32_t Pair(uint8_t lead, uint8_t trail) {
  // The lead must have passed Lead: any other value gives a row outside the table.
  if (trail < 0x40 || trail > 0xFC) return 0;
  // Closes the gap between the two lead ranges: 0x9F is row 30, 0xE0 row 31, 0xFC row 59.
  const int32_t row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0xA0 - 0x81);
  return Cp932Pairs[row * TrailCount + (trail - 0x40)];
}

static_assert(sizeof(Cp932Pairs) / sizeof(Cp932Pairs[0]) ==
                  static_cast<size_t>((0xA0 - 0x81) + (0xFD - 0xE0)) *
                      TrailCount,
              "one row of trail bytes for each lead byte");

// CP932's single bytes: ASCII, the halfwidth katakana, and the bytes that
// Windows maps to U+0080, U+F8F0 to U+F8F3.
uint32_t Cp932Single(uint8_t b) {
  if (b < 0x80) return b;
  if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
  if (b == 0x80) return 0x80;
  if (b == 0xA0) return 0xF8F0;
  if (b >= 0xFD) return 0xF8F1 + (b - 0xFD);
  // A lead byte that forms no pair ends up here.
  return Replacement;
}

uint32_t JisX0201(uint8_t b) {
  // These two differ from ASCII, so they are tested before the range below.
  if (b == 0x5C) return 0x00A5;
  if (b == 0x7E) return 0x203E;
  if (b < 0x80) return b;
  if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
  return Replacement;
}

// Appends `point` as UTF-8 at `out + *used`, where there is room.
void Put(uint32_t point, char* out, int32_t room, int32_t* used) {
  uint8_t bytes[4];
  int32_t count = 0;
  if (point < 0x80) {
    bytes[count++] = static_cast<uint8_t>(point);
  } else if (point < 0x800) {
    bytes[count++] = static_cast<uint8_t>(0xC0 | (point >> 6));
    bytes[count++] = static_cast<uint8_t>(0x80 | (point & 0x3F));
  } else {
    // U+3042 gives E3 81 82.
    bytes[count++] = static_cast<uint8_t>(0xE0 | (point >> 12));
    bytes[count++] = static_cast<uint8_t>(0x80 | ((point >> 6) & 0x3F));
    bytes[count++] = static_cast<uint8_t>(0x80 | (point & 0x3F));
  }
  // Keeps a byte for the NUL and drops a character that does not fit whole, so no sequence is cut.
  if (*used + count >= room) return;
  for (int32_t i = 0; i < count; ++i)
    out[(*used)++] = static_cast<char>(bytes[i]);
}

}  // namespace

void DecodeName(const uint8_t* bytes, int32_t size, Charset set, char* out,
                int32_t room) {
  while (size > 0 && bytes[size - 1] == ' ') --size;
  // Trimming spaces cannot split a pair, as a trail byte is at least 0x40.
  int32_t used = 0;
  for (int32_t i = 0; i < size; ++i) {
    const uint8_t b = bytes[i];
    uint32_t point = 0;
    if (set == Charset::Ascii) {
      point = b < 0x80 ? b : Replacement;
    } else if (set == Charset::JisX0201) {
      point = JisX0201(b);
    } else if (Lead(b) && i + 1 < size && Pair(b, bytes[i + 1]) != 0) {
      // The increment consumes the trail byte.
      point = Pair(b, bytes[++i]);
    } else {
      // Only this byte is consumed; after a failed pair the next one is decoded afresh.
      point = Cp932Single(b);
    }
    Put(point, out, room, &used);
  }
  out[used] = '\0';
}

}  // namespace fs
