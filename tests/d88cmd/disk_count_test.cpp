// Every subcommand on the files the library's disk counting is held to:
// a file that holds no D88 image is refused by each, naming it; a 65th
// disk is told by those that read the disks, and refused by those that
// would drop it from what they write or compare.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../d88/disk_count_cases.h"
#include "d88cmd_support.h"

namespace d88test {
namespace {

// The exit status of each subcommand on a case: list, check, hash, split,
// compare it with itself, join it alone, merge it with itself, convert it
// to a raw image.
struct Statuses {
  // The rows of Expected() fill these by position, so a field moved or inserted here shifts the
  // meaning of every row.
  int list, check, hash, split, compare, join, merge, convert;
};

// Keyed by CountCase::name, so each case of CountCases() needs a row of exactly that name. The map
// is built once and returned by reference, which lets a caller compare an iterator of one call
// with end() of another.
const std::map<std::string, Statuses>& Expected() {
  // A row reads in the order of Statuses. For gaps.d88, {0, 1, 0, 0, 0, 0, 0, 2} has check return
  // 1 for its finding and convert refuse with 2, while the other six succeed. Only fm7-empty.d88,
  // which holds all the standard tracks, is expected to convert to a raw image.
  static const std::map<std::string, Statuses> table = {
      {"fm7-empty.d88", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"full-name.d88", {0, 0, 0, 0, 0, 0, 0, 2}},
      {"older.d88", {0, 0, 0, 0, 0, 0, 0, 2}},
      {"gaps.d88", {0, 1, 0, 0, 0, 0, 0, 2}},
      {"size-0.d88", {0, 1, 2, 2, 0, 2, 0, 2}},
      {"size-7.d88", {0, 1, 2, 2, 0, 2, 0, 2}},
      {"size-100.d88", {0, 1, 2, 2, 0, 2, 0, 2}},
      {"size-687.d88", {0, 1, 2, 2, 0, 2, 0, 2}},
      {"size-0-bare.d88", {2, 2, 2, 2, 2, 2, 2, 2}},
      {"zeros-600.d88", {0, 1, 0, 0, 0, 0, 0, 2}},
      {"zeros-688.d88", {0, 1, 0, 0, 0, 0, 0, 2}},
      {"zeros-5000.d88", {0, 1, 0, 0, 0, 0, 0, 2}},
      {"disks-64.d88", {0, 0, 0, 0, 0, 0, 0, 2}},
      {"disks-64-zeros.d88", {0, 1, 0, 0, 0, 0, 0, 2}},
      {"disks-65.d88", {1, 1, 1, 2, 2, 2, 2, 2}},
      {"text.txt", {2, 2, 2, 2, 2, 2, 2, 2}},
      {"empty.d88", {2, 2, 2, 2, 2, 2, 2, 2}},
      {"blank.2d", {2, 2, 2, 2, 2, 2, 2, 2}},
      {"sectors.2d", {2, 2, 2, 2, 2, 2, 2, 2}},
  };
  return table;
}

// Writes each case to a directory of its own, runs the eight subcommands on it there, and holds
// each to its status in Expected(). Cases of no disk and of more than 64 are held to their
// messages and to the files left behind as well.
TEST(D88DiskCount, EverySubcommandOnEveryCase) {
  for (const CountCase& c : CountCases()) {
    SCOPED_TRACE(c.name);
    const auto expected = Expected().find(c.name);
    // A case without a row ends the whole test here, so the cases after it are not run.
    ASSERT_NE(expected, Expected().end());
    const Statuses& want = expected->second;
    const bool refused = c.disks == 0;
    // Made anew for each case but shared by its eight runs, so the listing after the loop shows
    // what any of them wrote.
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / c.name, c.bytes));
    // Each command line stands beside its expected status. compare and merge take the same file as
    // both operands.
    const std::vector<std::pair<std::vector<std::filesystem::path>, int>> runs =
        {{{"list", c.name}, want.list},
         {{"check", c.name}, want.check},
         {{"hash", c.name}, want.hash},
         {{"split", c.name}, want.split},
         {{"compare", c.name, c.name}, want.compare},
         {{"join", "joined.d88", c.name}, want.join},
         {{"merge", "merged.d88", c.name, c.name}, want.merge},
         {{"convert", c.name, "out.2d"}, want.convert}};
    for (const auto& run : runs) {
      const RunResult result = RunD88(dir.path(), run.first);
      SCOPED_TRACE(run.first[0].string());
      EXPECT_EQ(result.status, run.second) << result.err;
      // compare tells of each of its operands.
      const std::string told = "d88: " + c.name + ": not a D88 image\n";
      // The whole of stderr is compared, so an extra line fails too. merge also gets the file
      // twice, yet is held to a single message, unlike compare.
      if (refused) {
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, run.first[0] == "compare" ? told + told : told);
      }
      // Only disks-65.d88 comes here. The message is searched for, not compared whole, so other
      // text may stand beside it.
      if (c.more) {
        EXPECT_NE(result.err.find("d88: " + c.name + ": more than 64 disks"),
                  std::string::npos)
            << result.err;
        // By the row of disks-65.d88 this holds for compare, join, merge and convert. list, check
        // and hash return 1 and may print what they read; what split prints is not checked.
        if (run.second == 2 && run.first[0] != "split") {
          EXPECT_EQ(result.out, "");
        }
      }
    }
    // Nothing is written from a file that holds no image, nor where a disk
    // would be dropped.
    if (refused) {
      // Checked after all eight runs: the input must be the only file left.
      EXPECT_EQ(dir.List(), std::vector<std::string>{c.name});
    }
    if (c.more) {
      for (const char* written : {"joined.d88", "merged.d88", "out.2d"})
        EXPECT_FALSE(std::filesystem::exists(dir / written)) << written;
    }
  }
}

// Puts a file of no image first, last, alone and beside another such file, so that a command which
// starts writing after a good first operand is caught.
TEST(D88DiskCount, JoinAndMergeWriteNothingWhereverTheFileOfNoImageStands) {
  TempDir dir;
  ImageBuilder builder;
  builder.AddDisk(SmallDisk("REAL", {0, 1}));
  ASSERT_TRUE(WriteFile(dir / "real.d88", builder.Build()));
  ASSERT_TRUE(WriteFile(dir / "text.txt", {'h', 'e', 'l', 'l', 'o', '\n'}));
  ASSERT_TRUE(WriteFile(dir / "empty.d88", {}));
  const std::vector<std::vector<std::filesystem::path>> runs = {
      {"join", "out.d88", "real.d88", "text.txt"},
      {"join", "out.d88", "text.txt", "real.d88"},
      {"join", "out.d88", "text.txt"},
      {"merge", "out.d88", "real.d88", "text.txt"},
      {"merge", "out.d88", "text.txt", "real.d88"},
      {"merge", "out.d88", "text.txt", "empty.d88"},
      {"compare", "text.txt", "empty.d88"},
      {"compare", "real.d88", "empty.d88"}};
  for (const auto& run : runs) {
    const RunResult result = RunD88(dir.path(), run);
    // Every row has at least three elements, which run[2] relies on.
    SCOPED_TRACE(run[0].string() + " " + run[2].string());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // A search, since one or both operands may hold no image and the number of messages is not
    // fixed here.
    EXPECT_NE(result.err.find(": not a D88 image\n"), std::string::npos)
        << result.err;
    // The runs share one directory, so an out.d88 left by one of them would fail the later ones
    // too.
    EXPECT_EQ(dir.List(),
              (std::vector<std::string>{"empty.d88", "real.d88", "text.txt"}));
  }
}

// The two raw images are refused by convert above, where the output is out.2d. With an output
// named .d88 they are taken in, and converting back must give the same 327,680 bytes.
TEST(D88DiskCount, ConvertStillTakesARawImageIn) {
  TempDir dir;
  for (const CountCase& c : CountCases()) {
    if (c.name != "blank.2d" && c.name != "sectors.2d") continue;
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFile(dir / c.name, c.bytes));
    // The second round finds disk.d88 and back.2d left by the first, so both conversions must
    // write over an existing file.
    const RunResult in = RunD88(dir.path(), {"convert", c.name, "disk.d88"});
    EXPECT_EQ(in.status, 0) << in.err;
    const RunResult out =
        RunD88(dir.path(), {"convert", "disk.d88", "back.2d"});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(ReadFile(dir / "back.2d"), c.bytes);
  }
}

TEST(D88DiskCount, PaddingIsNoDiskOfItsOwn) {
  TempDir dir;
  ImageBuilder builder;
  builder.AddDisk(SmallDisk("ONE", {0, 1}));
  const std::vector<uint8_t> one = builder.Build();
  std::vector<uint8_t> padded = one;
  // 688 bytes is the length of a D88 disk header, so the padding is long enough to be taken for a
  // header of zeros.
  padded.resize(one.size() + 688, 0);
  ASSERT_TRUE(WriteFile(dir / "one.d88", one));
  ASSERT_TRUE(WriteFile(dir / "padded.d88", padded));
  const RunResult compare =
      RunD88(dir.path(), {"compare", "one.d88", "padded.d88"});
  // The files differ in length, yet compare must find them equal, as the padding is not counted as
  // a second disk.
  EXPECT_EQ(compare.status, 0) << compare.out;
  const RunResult check = RunD88(dir.path(), {"check", "padded.d88"});
  EXPECT_EQ(check.status, 1);
  // The finding's offset is where the padding begins, the end of the real disk, and its value is
  // the number of zero bytes.
  EXPECT_EQ(check.out, "padded.d88: file at " + std::to_string(one.size()) +
                           ": " + d88_finding_text(D88_TRAILING_ZEROS) +
                           " (value 688)\n");
  const RunResult split = RunD88(dir.path(), {"split", "padded.d88"});
  EXPECT_EQ(split.status, 0) << split.err;
  // split numbers its outputs from 1. The first must equal the file before padding, so the zeros
  // are not carried along.
  EXPECT_EQ(ReadFile(dir / "padded-1.d88"), one);
}

}  // namespace
}  // namespace d88test
