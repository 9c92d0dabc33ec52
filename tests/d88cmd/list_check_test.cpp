// d88 list and d88 check: the disks, tracks and records in text and JSON,
// names decoded from Shift_JIS, and the check's findings.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "d88/d88.h"
#include "d88cmd_support.h"
#include "json_reader.h"

namespace d88test {
namespace {

// Writes images whose layout is known, runs list and check on them, and compares what comes out:
// text as whole strings or by the start of a line, JSON through ParseJson. Expected offsets come
// from the DiskLayout that Build fills in, so they follow the builder instead of being worked out
// again. For check, the expected findings come from the library's own d88_check, which makes the
// test one of agreement between command and library.
size_t CountLines(const std::string& text, const std::string& start) {
  size_t count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    count += line.rfind(start, 0) == 0;
  return count;
}

TEST(D88List, TextCountsDisksFromOneAndListsRecordsOnRequest) {
  TempDir dir;
  ImageBuilder builder;
  builder.AddDisk(SmallDisk("FIRST", {0, 1}));
  builder.AddDisk(SmallDisk("SECOND", {4}));
  std::vector<DiskLayout> layout;
  std::vector<uint8_t> image = builder.Build(&layout);
  // The byte is patched in the finished image, at the second disk's start, so only that disk is
  // write-protected and the listing must show off for one and on for the other.
  image[layout[1].start + WriteProtectByte] = 0x10;
  ASSERT_TRUE(WriteFile(dir / "two.d88", image));

  const RunResult list = RunD88(dir.path(), {"list", "two.d88"});
  EXPECT_EQ(list.status, 0) << list.err;
  // The whole output is compared, so an extra line or a changed word fails. Two tracks of 16
  // sectors make the 32 records.
  EXPECT_EQ(list.out,
            "disk 1: name \"FIRST\", media 0x00, write protect off, offset 0, "
            "size " +
                std::to_string(layout[0].size) +
                ", 2 tracks, 32 records\n"
                "disk 2: name \"SECOND\", media 0x00, write protect on, "
                "offset " +
                std::to_string(layout[1].start) + ", size " +
                std::to_string(layout[1].size) + ", 1 tracks, 16 records\n");

  const RunResult records =
      RunD88(dir.path(), {"list", "--records", "two.d88"});
  EXPECT_EQ(records.status, 0) << records.err;
  // Two tracks on the first disk and one on the second make 3, with 3 * 16 = 48 records. The
  // indents are part of the prefix, which keeps track lines and record lines apart.
  EXPECT_EQ(CountLines(records.out, "  track "), 3u);
  EXPECT_EQ(CountLines(records.out, "    C "), 48u);
  // The 688 counts from the start of its own disk, not of the file: the first disk alone holds
  // 8,192 bytes of sector data before it.
  EXPECT_NE(records.out.find("  track 4 at 688: 16 records\n"),
            std::string::npos);
  // Record 16 is at index 15 in the layout, and track 4 gives C 2 H 0.
  EXPECT_NE(records.out.find("    C 2 H 0 R 16 N 1, count 16, density 0x00, "
                             "deleted 0x00, status 0x00, length 256, at " +
                             std::to_string(layout[1].records[4][15]) + "\n"),
            std::string::npos)
      << records.out;
}

TEST(D88List, JsonNamesAreDecodedShiftJis) {
  // An incomplete or invalid pair turns its lead byte into U+FFFD, the bytes EF BF BD, and the
  // byte after it survives, as the space in the fourth row does. That row's literal is split
  // because B would otherwise be read as another digit of the \x20 escape. The 16-character name
  // fills the field, leaving no room for a terminator.
  const struct {
    std::string bytes;  // the header's name bytes, up to 16
    std::string utf8;
  } cases[] = {
      {"\x83\x51\x81\x5B\x83\x80", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"},
      {"\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2"},  // half-width katakana
      {"A\x81", "A\xEF\xBF\xBD"},                // a lead byte at the end
      {"\x81\x20"
       "B",
       "\xEF\xBF\xBD B"},  // a pair that is none
      {"say \"hi\" \\", "say \"hi\" \\"},
      {"\x01\x1F", "\x01\x1F"},  // escaped in JSON
      {"SIXTEEN BYTES!!!", "SIXTEEN BYTES!!!"},
      {"", ""},
  };
  TempDir dir;
  ImageBuilder builder;
  // One empty disk for each row, in order, so disk i in the JSON answers to row i.
  for (const auto& c : cases) builder.AddDisk(Disk()).SetName(c.bytes);
  ASSERT_TRUE(WriteFile(dir / "names.d88", builder.Build()));
  const RunResult result = RunD88(dir.path(), {"list", "--json", "names.d88"});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::optional<JsonValue> json = ParseJson(result.out);
  ASSERT_TRUE(json.has_value()) << result.out;
  // Stops the test on a wrong count, since the loop pairs the two lists by index.
  ASSERT_EQ((*json)["disks"].size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ((*json)["disks"][i]["name"].text, cases[i].utf8) << i;
}

TEST(D88List, JsonHoldsTheTracksPresentWithTheirRecords) {
  TempDir dir;
  ImageBuilder builder;
  // The gaps between the tracks show that absent ones are left out, and 163 is the last entry of a
  // 164-entry track table.
  builder.AddDisk(SmallDisk("GAME", {0, 5, 163}));
  std::vector<DiskLayout> layout;
  std::vector<uint8_t> image = builder.Build(&layout);
  image[WriteProtectByte] = 0x10;
  ASSERT_TRUE(WriteFile(dir / "game.d88", image));
  const RunResult result = RunD88(dir.path(), {"list", "--json", "game.d88"});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::optional<JsonValue> json = ParseJson(result.out);
  ASSERT_TRUE(json.has_value()) << result.out;
  // A reference into json, which has to stay alive while disk is used.
  const JsonValue& disk = (*json)["disks"][0];
  // JSON counts disks from 0, whereas the text listing starts at 1.
  EXPECT_EQ(disk["index"].number, 0);
  EXPECT_EQ(disk["write_protected"].type, JsonValue::Type::Bool);
  EXPECT_TRUE(disk["write_protected"].boolean);
  EXPECT_EQ(disk["size"].number, static_cast<int64_t>(image.size()));
  const int tracks[] = {0, 5, 163};
  ASSERT_EQ(disk["tracks"].size(), std::size(tracks));
  for (size_t i = 0; i < std::size(tracks); ++i) {
    const JsonValue& track = disk["tracks"][i];
    // The layout is indexed by track number and the JSON list by position: the second entry
    // listed, i = 1, is track 5.
    const std::vector<size_t>& starts = layout[0].records[tracks[i]];
    EXPECT_EQ(track["track"].number, tracks[i]);
    EXPECT_EQ(track["offset"].number, static_cast<int64_t>(starts[0]));
    ASSERT_EQ(track["records"].size(), 16u);
    // Index 3 is the fourth record, so R is 4. C is the track halved and rounded down, 81 for
    // track 163.
    EXPECT_EQ(track["records"][3]["r"].number, 4);
    EXPECT_EQ(track["records"][3]["c"].number, tracks[i] / 2);
    EXPECT_EQ(track["records"][3]["offset"].number,
              static_cast<int64_t>(starts[3]));
  }
}

TEST(D88Check, FindingsOneALineStatusOneWhenAny) {
  TempDir dir;
  ImageBuilder clean;
  clean.AddDisk(SmallDisk("CLEAN", {0, 1}));
  ASSERT_TRUE(WriteFile(dir / "clean.d88", clean.Build()));
  ImageBuilder damaged;
  Disk& disk = damaged.AddDisk(SmallDisk("DAMAGED", {0, 1}));
  // Two separate marks on different tracks, a status and a deleted mark, so that at least two
  // findings are due. The disk added next has neither.
  disk.Find(0, 3)->status = 0xB0;
  disk.Find(1, 2)->deletedMark = 0x10;
  damaged.AddDisk(SmallDisk("FINE", {0}));
  const std::vector<uint8_t> image = damaged.Build();
  ASSERT_TRUE(WriteFile(dir / "damaged.d88", image));

  const RunResult none = RunD88(dir.path(), {"check", "clean.d88"});
  EXPECT_EQ(none.status, 0) << none.err;
  // An image without findings prints nothing at all, so empty output and status 0 go together.
  EXPECT_EQ(none.out, "");
  const RunResult some = RunD88(dir.path(), {"check", "damaged.d88"});
  EXPECT_EQ(some.status, 1) << some.err;

  // The findings, as d88_check gives them, line for line and in JSON.
  d88_image* c = d88_open_memory(image.data(), image.size());
  // Room for 16 findings, then cut down to the number d88_check returns.
  std::vector<d88_finding> findings(16);
  findings.resize(static_cast<size_t>(d88_check(c, findings.data(), 16)));
  d88_close(c);
  // Without this, an empty list from the library would let the comparisons below pass with nothing
  // compared.
  ASSERT_GE(findings.size(), 2u);
  // Each finding takes one line that starts with the file's name and "disk ".
  EXPECT_EQ(CountLines(some.out, "damaged.d88: disk "), findings.size())
      << some.out;
  const RunResult json = RunD88(dir.path(), {"check", "--json", "damaged.d88"});
  EXPECT_EQ(json.status, 1);
  const std::optional<JsonValue> parsed = ParseJson(json.out);
  ASSERT_TRUE(parsed.has_value()) << json.out;
  const JsonValue& list = (*parsed)["findings"];
  // The counts must agree before the loop pairs the findings by index, which also requires the
  // command to keep the library's order.
  ASSERT_EQ(list.size(), findings.size());
  for (size_t i = 0; i < findings.size(); ++i) {
    EXPECT_EQ(list[i]["kind"].number, findings[i].kind);
    EXPECT_EQ(list[i]["text"].text, d88_finding_text(findings[i].kind));
    EXPECT_EQ(list[i]["disk"].number, findings[i].disk);
    EXPECT_EQ(list[i]["track"].number, findings[i].track);
    EXPECT_EQ(list[i]["record"].number, findings[i].record);
    EXPECT_EQ(list[i]["offset"].number,
              static_cast<int64_t>(findings[i].offset));
    EXPECT_EQ(list[i]["value"].number, findings[i].value);
  }
}

}  // namespace
}  // namespace d88test
