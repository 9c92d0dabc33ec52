// The d88 command over standard input and output, and the texts that say
// which rule a file fails: "-" for an image read whole, a raw image written
// out, cut disks hashed as they are, and split's names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88cmd_support.h"

namespace d88test {
namespace {

#ifndef _WIN32
// Runs the command in `dir` with the file `input` as its standard input; the arguments must
// themselves hold "-" where the stream is to be read.
RunResult RunD88From(const std::filesystem::path& dir,
                     const std::vector<std::filesystem::path>& args,
                     const std::filesystem::path& input) {
  RunOptions options;
  options.argv0 = "d88";
  options.standardInput = input;
  return RunToolIn(dir, args, options);
}

// A raw 2D image: 40 cylinders, 2 heads, 16 sectors of 256 bytes.
std::vector<uint8_t> Raw2D() {
  std::vector<uint8_t> raw(327680);
  // Within a sector the step of 7 runs through all 256 byte values, and i / 256 adds one from each
  // sector to the next: sector 0 starts 0, 7, 14 and sector 1 starts 1, 8, 15. Neighbouring
  // sectors that changed places would therefore show.
  for (size_t i = 0; i < raw.size(); ++i)
    raw[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return raw;
}

TEST(D88Streams, StandardInputIsTheSameImageAsItsFile) {
  TempDir dir;
  ImageBuilder builder;
  builder.AddDisk(SmallDisk("ONE", {0, 1, 5}));
  builder.AddDisk(SmallDisk("TWO", {2}, 2));
  builder.disk(0).Find(1, 3)->status = 0xB0;  // something for the check
  ASSERT_TRUE(WriteFile(dir / "two.d88", builder.Build()));
  const std::vector<std::vector<std::filesystem::path>> commands = {
      {"list"}, {"list", "--records"}, {"check"}, {"hash", "--json"}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0].string() + " " + command.back().string());
    std::vector<std::filesystem::path> byName = command;
    byName.push_back("two.d88");
    std::vector<std::filesystem::path> byStream = command;
    byStream.push_back("-");
    const RunResult file = RunD88(dir.path(), byName);
    const RunResult stream = RunD88From(dir.path(), byStream, dir / "two.d88");
    // The same lines, but for the name they give the file.
    std::string expected = file.out;
    // Each search starts again where the last name was replaced; the "-" put there cannot match,
    // so the loop moves on and ends. The 7 is the length of "two.d88".
    for (size_t at = expected.find("two.d88"); at != std::string::npos;
         at = expected.find("two.d88", at))
      expected.replace(at, 7, "-");
    EXPECT_EQ(stream.status, file.status) << stream.err;
    EXPECT_EQ(stream.out, expected);
    // Without this, two runs that both printed nothing would pass as the same.
    EXPECT_NE(file.out, "");
  }
}

TEST(D88Streams, ConvertReadsAndWritesTheStandardStreams) {
  TempDir dir;
  const std::vector<uint8_t> raw = Raw2D();
  ASSERT_TRUE(WriteFile(dir / "a.2d", raw));
  // The image made here by file name is the source for the later steps and the answer that the
  // conversion from standard input must match.
  ASSERT_EQ(RunD88(dir.path(), {"convert", "a.2d", "a.d88"}).status, 0);
  // A D88 to standard output: the raw image, byte for byte.
  const RunResult out = RunD88(dir.path(), {"convert", "a.d88", "-"});
  EXPECT_EQ(out.status, 0) << out.err;
  // The string is built from the range of bytes, zeros included, so the comparison covers the full
  // 327,680 bytes and a stray line of text in the output would fail it.
  EXPECT_EQ(out.out, std::string(raw.begin(), raw.end()));
  // From standard input: a raw image to a D88, and a D88 to a raw image.
  RunResult in =
      RunD88From(dir.path(), {"convert", "-", "b.d88"}, dir / "a.2d");
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(ReadFile(dir / "b.d88"), ReadFile(dir / "a.d88"));
  in = RunD88From(dir.path(), {"convert", "-", "b.2d"}, dir / "a.d88");
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(ReadFile(dir / "b.2d"), raw);
}
#endif

TEST(D88Streams, RefusalsSayWhichRuleFails) {
  TempDir dir;
  // One byte more than 327,680, the smallest size in the list, so a reader that rounded or ignored
  // the tail would wrongly accept it.
  std::vector<uint8_t> raw(327681, 0);
  ASSERT_TRUE(WriteFile(dir / "odd.2d", raw));
  RunResult run = RunD88(dir.path(), {"convert", "odd.2d", "odd.d88"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("327,681 bytes is no raw size; the sizes are "
                         "327,680, 655,360, 737,280, 1,228,800, 1,261,568, "
                         "1,474,560"),
            std::string::npos)
      << run.err;

  // Each sector that keeps a disk from a raw image is named with its fault.
  struct Case {
    const char* what;
    void (*damage)(Disk& disk);
    const char* said;
  };
  // The faults are all put on track 3, which is cylinder 1, head 1, hence the C 1 H 1 in the
  // texts; R 4 is the sector number given to Find.
  const Case cases[] = {
      {"failed", [](Disk& d) { d.Find(3, 4)->status = 0xB0; },
       "track 3, sector C 1 H 1 R 4 N 1 holds a failed read"},
      {"twice",
       [](Disk& d) {
         // The second copy is as good as the first, so the refusal comes from the sector being
         // there twice and not from a failed read.
         SectorRecord copy = *d.Find(3, 4);
         d.tracks[3].push_back(copy);
       },
       "R 4 N 1 is held twice"},
      {"size", [](Disk& d) { d.Find(3, 4)->data.resize(128); },
       "track 3, sector C 1 H 1 R 4 N 1 holds another size"},
      {"missing", [](Disk& d) { d.RemoveSector(3, 4); },
       "track 3, sector C 1 H 1 R 4 N 1 is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuilder builder;
    Disk disk;
    // Eighty tracks are the 40 cylinders by 2 heads of a full 2D disk, so the damage that follows
    // is the one thing that keeps it from becoming a raw image.
    for (int t = 0; t < 80; ++t) disk.AddStandardTrack(t);
    c.damage(disk);
    builder.AddDisk(disk);
    ASSERT_TRUE(WriteFile(dir / "d.d88", builder.Build()));
    run = RunD88(dir.path(), {"convert", "d.d88", "d.2d"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

TEST(D88Streams, ACutDiskIsHashedAsItStands) {
  TempDir dir;
  ImageBuilder builder;
  builder.AddDisk(SmallDisk("ONE", {0, 1}));
  builder.AddDisk(SmallDisk("TWO", {0, 1, 2, 3}, 2));
  std::vector<DiskLayout> layout;
  std::vector<uint8_t> image = builder.Build(&layout);
  // The cut falls inside the second disk, which is last in the file and far longer than 1000
  // bytes; the first disk stays whole.
  image.resize(image.size() - 1000);
  ASSERT_TRUE(WriteFile(dir / "cut.d88", image));
  const RunResult run = RunD88(dir.path(), {"hash", "--json", "cut.d88"});
  EXPECT_EQ(run.status, 1) << run.err;
  // The expected sum covers what is left of disk 2, from its start to the new end of the file,
  // with nothing filled in for the lost 1000 bytes.
  const std::vector<uint8_t> held(image.begin() + layout[1].start, image.end());
  EXPECT_NE(run.out.find("\"sha1\": \"" + Sha1Hex(held) + "\""),
            std::string::npos)
      << run.out;
  // The bracket that closes the list must follow the cut mark, which puts it on the last disk; the
  // next check finds no mark followed by a further disk, so the whole first disk is not called
  // cut.
  EXPECT_NE(run.out.find("\"cut\": true}]"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\"cut\": true}, "), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("disk 2: the file ends inside it"), std::string::npos);
}

TEST(D88Streams, SplitKeepsTheImagesExtension) {
  TempDir dir;
  ImageBuilder builder;
  builder.AddDisk(SmallDisk("ONE", {0}));
  builder.AddDisk(SmallDisk("TWO", {0}, 2));
  ASSERT_TRUE(WriteFile(dir / "Pair.D77", builder.Build()));
  const RunResult run = RunD88(dir.path(), {"split", "Pair.D77"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The names are the image's own with -1 and -2 before the extension, which stays D77 in capitals
  // and does not turn into d88. What the files hold is not looked at here.
  EXPECT_TRUE(ReadFile(dir / "Pair-1.D77").has_value());
  EXPECT_TRUE(ReadFile(dir / "Pair-2.D77").has_value());
}

}  // namespace
}  // namespace d88test
