// d88 hash: each disk's SHA-1 and CRC-32 over its bytes as stored, and a
// content SHA-1 that a header's name, write protection, media byte or
// older layout leaves as it is; and the system libraries behind them.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "archives/crc32.h"
#include "d88cmd_support.h"
#include "json_reader.h"

namespace d88test {
namespace {

// Checks the digests that d88 hash prints against ones taken here from the same image bytes.
// Sha1Hex and Crc32Hex give the expected values, and a test of their own holds them to published
// vectors, so that a mismatch elsewhere points at the command. Hashes writes an image into the
// caller's directory, runs the command there and returns its JSON. The last test then changes one
// thing at a time and compares the sums with those of the unchanged image.
std::string Crc32Hex(const std::vector<uint8_t>& bytes) {
  char hex[9];
  // The padding keeps leading zeros, so 0x1A gives "0000001a": eight digits, with the ninth char
  // for the terminator.
  std::snprintf(
      hex, sizeof hex, "%08x",
      static_cast<unsigned>(archives::Crc32(0, bytes.data(), bytes.size())));
  return hex;
}

// The hash --json of `image` (written to `dir`), parsed.
JsonValue Hashes(const TempDir& dir, const std::vector<uint8_t>& image) {
  // EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value.
  EXPECT_TRUE(WriteFile(dir / "image.d88", image));
  const RunResult result = RunD88(dir.path(), {"hash", "--json", "image.d88"});
  EXPECT_EQ(result.status, 0) << result.err;
  return ParseJson(result.out).value_or(JsonValue());
}

TEST(D88Sums, TheSystemLibrariesGiveTheKnownDigests) {
  const std::vector<uint8_t> abc = {'a', 'b', 'c'};
  EXPECT_EQ(Sha1Hex(abc), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // An empty message has a digest too, that of the padding alone.
  EXPECT_EQ(Sha1Hex({}), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  const std::vector<uint8_t> digits = {'1', '2', '3', '4', '5',
                                       '6', '7', '8', '9'};
  EXPECT_EQ(Crc32Hex(digits), "cbf43926");
  // In pieces as in one.
  EXPECT_EQ(archives::Crc32(archives::Crc32(0, digits.data(), 4),
                            digits.data() + 4, 5),
            0xCBF43926u);
}

TEST(D88Hash, EachDiskHashedOverItsBytesAsStored) {
  TempDir dir;
  ImageBuilder builder;
  // The two disks differ in name and tracks, so sums given for the wrong disk would not match.
  builder.AddDisk(SmallDisk("ONE", {0, 1}, 1));
  builder.AddDisk(SmallDisk("TWO", {0}, 2));
  std::vector<DiskLayout> layout;
  const std::vector<uint8_t> image = builder.Build(&layout);
  const JsonValue json = Hashes(dir, image);
  ASSERT_EQ(json["disks"].size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const std::vector<uint8_t> disk =
        Slice(image, layout[i].start, layout[i].size);
    const JsonValue& sums = json["disks"][i];
    // The JSON counts disks from 0, the text output below from 1.
    EXPECT_EQ(sums["index"].number, static_cast<int64_t>(i));
    EXPECT_EQ(sums["sha1"].text, Sha1Hex(disk));
    EXPECT_EQ(sums["crc32"].text, Crc32Hex(disk));
    EXPECT_EQ(sums["content_sha1"].text.size(), 40u);
  }
  EXPECT_NE(json["disks"][0]["content_sha1"].text,
            json["disks"][1]["content_sha1"].text);

  const RunResult text = RunD88(dir.path(), {"hash", "image.d88"});
  EXPECT_EQ(text.status, 0);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the second disk's line open.
  EXPECT_EQ(text.out.rfind("disk 1: sha1 " + json["disks"][0]["sha1"].text +
                               " crc32 " + json["disks"][0]["crc32"].text +
                               " content-sha1 " +
                               json["disks"][0]["content_sha1"].text + "\n",
                           0),
            0u)
      << text.out;
}

TEST(D88Hash, ContentStaysAcrossHeadersAndFollowsTheData) {
  ImageBuilder builder;
  builder.AddDisk(SmallDisk("GAME", {0, 1, 7}));
  const std::vector<uint8_t> original = builder.Build();
  const struct {
    const char* what;
    std::function<std::vector<uint8_t>()> image;
    bool sameContent;
  } cases[] = {
      {"renamed",
       [&] {
         ImageBuilder other;
         other.AddDisk(SmallDisk("OTHER NAME", {0, 1, 7}));
         return other.Build();
       },
       true},
      {"write-protected",
       [&] {
         std::vector<uint8_t> image = original;
         // The image holds one disk, so offsets in its header are offsets in the image.
         image[WriteProtectByte] = 0x10;
         return image;
       },
       true},
      {"another media byte",
       [&] {
         std::vector<uint8_t> image = original;
         image[0x1B] = 0x10;
         return image;
       },
       true},
      {"672-byte header", [&] { return OlderLayout(original); }, true},
      {"one byte of data",
       [&] {
         ImageBuilder other;
         // The XOR flips the lowest bit, so the byte changes whatever it held.
         other.AddDisk(SmallDisk("GAME", {0, 1, 7})).Find(7, 9)->data[100] ^= 1;
         return other.Build();
       },
       false},
      {"a sector fewer",
       [&] {
         ImageBuilder other;
         other.AddDisk(SmallDisk("GAME", {0, 1, 7})).RemoveSector(1, 16);
         return other.Build();
       },
       false},
  };
  TempDir dir;
  // A copy, as the parsed document it comes from is gone after this statement.
  const JsonValue base = Hashes(dir, original)["disks"][0];
  ASSERT_EQ(base["content_sha1"].text.size(), 40u);
  for (const auto& c : cases) {
    const JsonValue changed = Hashes(dir, c.image())["disks"][0];
    // The sums over the stored bytes must change in every case, which also shows that each change
    // reached the image.
    EXPECT_NE(changed["sha1"].text, base["sha1"].text) << c.what;
    EXPECT_NE(changed["crc32"].text, base["crc32"].text) << c.what;
    // Comparing the equality with the flag covers both outcomes: equal where only the header
    // differs, unequal where the data does.
    EXPECT_EQ(changed["content_sha1"].text == base["content_sha1"].text,
              c.sameContent)
        << c.what;
  }
}

}  // namespace
}  // namespace d88test
