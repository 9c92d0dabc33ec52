// d88 get: a disk's files written under a folder, chosen by name or
// pattern, each name made safe and taken once, nothing replaced without
// --force, and a file read from a failed sector told with status 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88cmd_support.h"
#include "fs_image_builder.h"

namespace d88test {
namespace {

// Gives each file contents that start at `seed` and rise by 3, wrapping at 256. Tests pass
// different seeds so that a file written under the wrong name shows up in the comparison.
FsFile N88File(const std::string& name, const std::string& extension,
               size_t size, uint8_t seed) {
  FsFile file;
  file.name = name;
  file.extension = extension;
  file.attributes = 0x01;
  for (size_t i = 0; i < size; ++i)
    file.data.push_back(static_cast<uint8_t>(seed + i * 3));
  return file;
}

// N88-BASIC keeps whole sectors; the format left the rest 0xFF.
std::vector<uint8_t> Sectors(std::vector<uint8_t> data) {
  // Rounds up to whole sectors: 600 bytes give 855 / 256 = 3 sectors, so 768 bytes, and 10 give
  // 256. A size already a multiple of 256, or 0, stays as it is.
  data.resize((data.size() + 255) / 256 * 256, 0xFF);
  return data;
}

struct Disks {
  std::vector<uint8_t> image;
  // The files as passed to Image, before any filling up to sectors; a test runs them through
  // Sectors() to get what d88 get should write. INNER.TXT of the second disk is not among them.
  std::vector<FsFile> files;
};

// One N88-BASIC disk of `files`, the sector `failed` (of the first file's
// first cluster, from 0; -1 for none) marked failed, and a FAT12 disk when
// `second`.
Disks Image(const std::vector<FsFile>& files, int failed = -1,
            bool second = false) {
  N88Builder n88(N88Format::D2);
  for (const FsFile& file : files) n88.AddFile(file);
  SectorDisk layout = n88.Build();
  Disk disk = layout.ToDisk(0x00);
  // `failed` counts from 0 and is added to the cluster's first sector, so 1 marks the second
  // sector.
  if (failed >= 0)
    FailSector(disk, layout, n88.ClusterSector(n88.ClustersOf(0)[0]) + failed);
  ImageBuilder image;
  image.AddDisk(disk);
  // The file goes into a subdirectory, so the test can see that folders are made on the way out.
  if (second) {
    FatBuilder fat(FatFormat::Pc98_2hd);
    const int dir = fat.AddDirectory("SUB");
    FsFile inner = N88File("INNER", "TXT", 100, 9);
    inner.parent = dir;
    fat.AddFile(inner);
    image.AddDisk(fat.Build().ToDisk(0x20));
  }
  return {image.Build(), files};
}

// With one disk, neither --disk nor -o is needed: the files land in the working directory. GAME
// has no extension and gets no dot.
TEST(D88Get, WritesEveryFileOfTheOnlyDisk) {
  TempDir dir;
  const Disks disks =
      Image({N88File("GAME", "", 600, 1), N88File("CODE", "BIN", 10, 2)});
  ASSERT_TRUE(WriteFile(dir / "n88.d88", disks.image));
  const RunResult get = RunD88(dir.path(), {"get", "n88.d88"});
  EXPECT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(ReadFile(dir / "GAME"), Sectors(disks.files[0].data));
  EXPECT_EQ(ReadFile(dir / "CODE.BIN"), Sectors(disks.files[1].data));
}

TEST(D88Get, ChoosesByNameAndPatternInEitherCase) {
  // Each case gives the names or patterns passed to d88 get and the full set of files they should
  // write. "*A.*" takes DATA.BIN but not GAME, which has no dot.
  struct Case {
    std::vector<std::filesystem::path> names;
    std::vector<std::string> written;
  } cases[] = {
      {{"CODE.BIN"}, {"CODE.BIN"}},
      {{"*.bin"}, {"CODE.BIN", "DATA.BIN"}},
      {{"?AME"}, {"GAME"}},
      {{"game", "*A.*"}, {"GAME", "DATA.BIN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[0].string());
    // A new directory for each case, so `out` holds nothing from the case before.
    TempDir dir;
    const Disks disks =
        Image({N88File("GAME", "", 600, 1), N88File("CODE", "BIN", 10, 2),
               N88File("DATA", "BIN", 20, 3)});
    ASSERT_TRUE(WriteFile(dir / "n88.d88", disks.image));
    std::vector<std::filesystem::path> args = {"get", "-o", "out", "n88.d88"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    const RunResult get = RunD88(dir.path(), args);
    EXPECT_EQ(get.status, 0) << get.err;
    // The number of files and the presence of each expected name together prove the set exact: an
    // extra file breaks the count, a missing one the check below.
    size_t count = 0;
    // Throws if `out` was never made, which also fails the test. Folders are not counted, nor is
    // anything inside them.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "out"))
      count += entry.is_regular_file();
    EXPECT_EQ(count, c.written.size());
    for (const std::string& name : c.written)
      EXPECT_TRUE(std::filesystem::exists(dir / "out" / name)) << name;
  }
}

// CON is a device name on Windows and gets an underscore in front; characters such as / : and *
// each become one.
TEST(D88Get, MakesNamesSafeAndTakesEachOnce) {
  TempDir dir;
  const Disks disks =
      Image({N88File("CON", "", 1, 1), N88File("A/B", "", 1, 2),
             N88File("A:B", "", 1, 3), N88File("x*", "", 1, 4)});
  ASSERT_TRUE(WriteFile(dir / "n88.d88", disks.image));
  const RunResult get = RunD88(dir.path(), {"get", "n88.d88"});
  EXPECT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(ReadFile(dir / "_CON"), Sectors(disks.files[0].data));
  EXPECT_EQ(ReadFile(dir / "A_B"), Sectors(disks.files[1].data));
  // A/B and A:B both turn into A_B. The first on the disk keeps that name and the next gets ~2, so
  // neither overwrites the other.
  EXPECT_EQ(ReadFile(dir / "A_B~2"), Sectors(disks.files[2].data));
  EXPECT_EQ(ReadFile(dir / "x_"), Sectors(disks.files[3].data));
}

// Runs the same command twice over an existing GAME. The refusal must leave the old three bytes as
// they were, and only --force may replace them.
TEST(D88Get, ReplacesNothingWithoutForce) {
  TempDir dir;
  const Disks disks = Image({N88File("GAME", "", 600, 1)});
  ASSERT_TRUE(WriteFile(dir / "n88.d88", disks.image));
  ASSERT_TRUE(WriteFile(dir / "GAME", {'o', 'l', 'd'}));
  const RunResult refused = RunD88(dir.path(), {"get", "n88.d88"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("GAME: exists"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadFile(dir / "GAME"), std::vector<uint8_t>({'o', 'l', 'd'}));
  const RunResult forced = RunD88(dir.path(), {"get", "--force", "n88.d88"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(ReadFile(dir / "GAME"), Sectors(disks.files[0].data));
}

TEST(D88Get, TellsAFileReadFromAFailedSector) {
  TempDir dir;
  // Sector 1 from 0 is the second of the three that 600 bytes fill, so the file does read it; the
  // message counts it as sector 2.
  const Disks disks = Image({N88File("GAME", "", 600, 1)}, 1);
  ASSERT_TRUE(WriteFile(dir / "n88.d88", disks.image));
  const RunResult get = RunD88(dir.path(), {"get", "n88.d88"});
  EXPECT_EQ(get.status, 1);
  EXPECT_NE(get.err.find("GAME: read a sector the dump marks failed: track 0, "
                         "sector 2"),
            std::string::npos)
      << get.err;
  // Status 1 is a warning here: the file is still written, in full.
  EXPECT_EQ(ReadFile(dir / "GAME"), Sectors(disks.files[0].data));
}

TEST(D88Get, NeedsTheDiskWhereSeveralHoldFileSystems) {
  TempDir dir;
  // No failed sector, but a second disk with a file system of its own.
  const Disks disks = Image({N88File("GAME", "", 600, 1)}, -1, true);
  ASSERT_TRUE(WriteFile(dir / "two.d88", disks.image));
  const RunResult unnamed = RunD88(dir.path(), {"get", "two.d88"});
  // The choice is not guessed: the command refuses, and its message names the option that settles
  // it.
  EXPECT_EQ(unnamed.status, 2);
  EXPECT_NE(unnamed.err.find("--disk"), std::string::npos) << unnamed.err;
  const RunResult second =
      RunD88(dir.path(), {"get", "--disk", "2", "-o", "out", "two.d88"});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "SUB" / "INNER.TXT"));
  // A name that matches no file is an error, not an empty success.
  EXPECT_EQ(
      RunD88(dir.path(), {"get", "--disk", "1", "two.d88", "NOSUCH"}).status,
      2);
  EXPECT_EQ(RunD88(dir.path(), {"get", "--disk", "x", "two.d88"}).status, 2);
}

}  // namespace
}  // namespace d88test
