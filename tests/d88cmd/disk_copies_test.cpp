// d88 split and d88 join: each disk's bytes as stored, names refused
// before anything is written, and the 64-disk limit of a joined image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88cmd_support.h"

namespace d88test {
namespace {

// Three disks, the second in the older 672-byte layout, with a gap the
// walk never reaches at the end of the third.
std::vector<uint8_t> MixedImage(std::vector<std::vector<uint8_t>>* disks) {
  // One builder for each disk, so its stored bytes can be handed back separately as well as joined
  // into the image.
  ImageBuilder first, second, third;
  first.AddDisk(SmallDisk("ONE", {0, 1}, 1));
  second.AddDisk(SmallDisk("TWO", {0}, 2));
  // The header claims 100 bytes more than the header area and the 16 records of 16 + 256 bytes
  // take up. The same 100 bytes are appended below; the two numbers must stay equal, or the disk
  // would end somewhere other than its size field says.
  third.AddDisk(SmallDisk("THREE", {2}, 3)).sizeField =
      static_cast<int32_t>(HeaderSize + 16 * (16 + 256) + 100);
  disks->push_back(first.Build());
  // The older layout is made from the finished bytes, after Build has written the usual one.
  disks->push_back(OlderLayout(second.Build()));
  std::vector<uint8_t> gap = third.Build();
  gap.resize(gap.size() + 100, 0xAA);
  disks->push_back(gap);
  std::vector<uint8_t> image;
  for (const std::vector<uint8_t>& disk : *disks)
    image.insert(image.end(), disk.begin(), disk.end());
  return image;
}

TEST(D88Split, WritesEachDiskAsStoredAndJoinPutsThemBack) {
  TempDir dir;
  std::vector<std::vector<uint8_t>> disks;
  const std::vector<uint8_t> image = MixedImage(&disks);
  // The name has two dots: only the last extension gives way to the number, so the parts are
  // Game.Set-1.d88 and so on.
  ASSERT_TRUE(WriteFile(dir / "Game.Set.d88", image));
  const RunResult split = RunD88(dir.path(), {"split", "Game.Set.d88"});
  ASSERT_EQ(split.status, 0) << split.err;
  EXPECT_EQ(dir.List(),
            (std::vector<std::string>{"Game.Set-1.d88", "Game.Set-2.d88",
                                      "Game.Set-3.d88", "Game.Set.d88"}));
  // Files are numbered from 1, the vector from 0. Comparing whole files proves that the older
  // header and the 0xAA gap are copied and not rewritten.
  for (size_t i = 0; i < disks.size(); ++i)
    EXPECT_EQ(ReadFile(dir / ("Game.Set-" + std::to_string(i + 1) + ".d88")),
              disks[i])
        << i;

  // The inputs are given in disk order, which is the order they take in the joined image.
  const RunResult join =
      RunD88(dir.path(), {"join", "joined.d88", "Game.Set-1.d88",
                          "Game.Set-2.d88", "Game.Set-3.d88"});
  ASSERT_EQ(join.status, 0) << join.err;
  EXPECT_EQ(ReadFile(dir / "joined.d88"), image);
}

TEST(D88Split, RefusesATakenNameUnlessForced) {
  TempDir dir;
  ImageBuilder builder;
  builder.AddDisk(SmallDisk("A", {0}, 1));
  builder.AddDisk(SmallDisk("B", {0}, 2));
  builder.AddDisk(SmallDisk("C", {0}, 3));
  std::vector<DiskLayout> layout;
  const std::vector<uint8_t> image = builder.Build(&layout);
  ASSERT_TRUE(WriteFile(dir / "set.d88", image));
  // The taken name belongs to the middle disk. A split that checked each name only when it came to
  // write it would already have left set-1.d88 behind, and the directory listing below would show
  // it.
  const std::vector<uint8_t> earlier = {'o', 'l', 'd'};
  ASSERT_TRUE(WriteFile(dir / "set-2.d88", earlier));

  const RunResult refused = RunD88(dir.path(), {"split", "set.d88"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("set-2.d88"), std::string::npos) << refused.err;
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"set-2.d88", "set.d88"}));
  EXPECT_EQ(ReadFile(dir / "set-2.d88"), earlier);

  const RunResult forced = RunD88(dir.path(), {"split", "--force", "set.d88"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  // layout[1] is the second disk, counted from 0, and belongs in set-2.d88; the old three bytes
  // must be gone entirely.
  EXPECT_EQ(ReadFile(dir / "set-2.d88"),
            Slice(image, layout[1].start, layout[1].size));
}

TEST(D88Join, SixtyFourDisksAtMost) {
  TempDir dir;
  ImageBuilder many;
  // Disks without tracks keep the image small while still counting towards the limit.
  for (int i = 0; i < 63; ++i) many.AddDisk(Disk()).SetName(std::to_string(i));
  const std::vector<uint8_t> sixtyThree = many.Build();
  ASSERT_TRUE(WriteFile(dir / "many.d88", sixtyThree));
  ImageBuilder one;
  one.AddDisk(SmallDisk("ONE", {0}));
  const std::vector<uint8_t> single = one.Build();
  ASSERT_TRUE(WriteFile(dir / "one.d88", single));

  // 63 + 1 makes exactly 64 disks, the highest number accepted.
  const RunResult full =
      RunD88(dir.path(), {"join", "full.d88", "many.d88", "one.d88"});
  EXPECT_EQ(full.status, 0) << full.err;
  std::vector<uint8_t> expected = sixtyThree;
  expected.insert(expected.end(), single.begin(), single.end());
  EXPECT_EQ(ReadFile(dir / "full.d88"), expected);

  // Naming one.d88 twice adds its disk twice, making 65. The message names the output, as no
  // single input is at fault.
  const RunResult over = RunD88(
      dir.path(), {"join", "over.d88", "many.d88", "one.d88", "one.d88"});
  EXPECT_EQ(over.status, 2);
  EXPECT_NE(over.err.find("over.d88"), std::string::npos) << over.err;
  // ReadFile gives no value here, so the refused image was not even begun under its final name.
  EXPECT_FALSE(ReadFile(dir / "over.d88").has_value());
}

TEST(D88Join, ACutDiskIsNotCopiedAndNothingIsWritten) {
  TempDir dir;
  ImageBuilder builder;
  builder.AddDisk(SmallDisk("CUT", {0, 1}));
  std::vector<uint8_t> cut = builder.Build();
  // The header was written for the full length, so the disk now ends 100 bytes before the size it
  // states.
  cut.resize(cut.size() - 100);
  ASSERT_TRUE(WriteFile(dir / "cut.d88", cut));
  const RunResult join = RunD88(dir.path(), {"join", "out.d88", "cut.d88"});
  EXPECT_EQ(join.status, 2);
  EXPECT_NE(join.err.find("cut.d88"), std::string::npos) << join.err;
  // Only the input remains: the refusal leaves no out.d88, not even an empty one.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"cut.d88"});
}

}  // namespace
}  // namespace d88test
