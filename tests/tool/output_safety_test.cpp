// Nothing that stands in the working directory can redirect an output: a
// temporary file is always created new, and an output name is replaced,
// never written through.
#include <gtest/gtest.h>

#include "tool_fixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace d88test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const Bytes Precious = {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'};

class OutputSafetyTest : public ToolTest {
 protected:
  // Every file of a system disk is in `dir`, a regular file holding what
  // `disk` stores.
  void ExpectSystemFiles(const fs::path& dir, const Disk& disk) {
    for (const CatalogueFile& file : CatalogueOf(Kind::System)) {
      SCOPED_TRACE(file.name);
      EXPECT_FALSE(fs::is_symlink(dir / file.name));
      EXPECT_TRUE(fs::is_regular_file(dir / file.name));
      EXPECT_EQ(ReadFile(dir / file.name), ExpectedFile(disk, file));
    }
  }
};

enum class Planted { StaleFile, Directory, LinkOutside, DanglingLink };

// Whatever takes the first temporary names of MUS000 is left exactly as it
// was, and MUS000 is still written, under the next free name.
TEST_F(OutputSafetyTest, TakenTemporaryNamesAreLeftAlone) {
  struct Case {
    const char* what;
    Planted planted;
    int taken;  // names of the series planted, from the first
  };
  const Case cases[] = {
      {"a stale temporary file of a killed run", Planted::StaleFile, 1},
      {"stale files at the first two names", Planted::StaleFile, 2},
      {"a directory", Planted::Directory, 1},
#ifndef _WIN32
      {"a link to a file outside", Planted::LinkOutside, 1},
      {"a dangling link", Planted::DanglingLink, 1},
#endif
  };
  image.AddDisk(StandardDisk(Kind::System));
  const Bytes bytes = image.Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, outside;
    const fs::path target = outside / "target";
    ASSERT_TRUE(WriteFile(target, Precious));
    std::vector<std::string> planted;
    for (int i = 0; i < c.taken; ++i) {
      const std::string name =
          "MUS000.d88extract-tmp" + (i == 0 ? "" : "." + std::to_string(i));
      planted.push_back(name);
      switch (c.planted) {
        case Planted::StaleFile:
          ASSERT_TRUE(WriteFile(dir / name, Precious));
          break;
        case Planted::Directory:
          fs::create_directory(dir / name);
          break;
        case Planted::LinkOutside:
          fs::create_symlink(target, dir / name);
          break;
        case Planted::DanglingLink:
          fs::create_symlink(outside / "nothing", dir / name);
          break;
      }
    }
    ASSERT_TRUE(WriteFile(images / "image.d88", bytes));
    const RunResult run = RunToolIn(dir.path(), {images / "image.d88"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, SystemDiskMessage);
    ExpectSystemFiles(dir.path(), image.disk(0));

    EXPECT_EQ(ReadFile(target), Precious);
    EXPECT_FALSE(fs::exists(outside / "nothing"));
    for (const std::string& name : planted) {
      SCOPED_TRACE(name);
      switch (c.planted) {
        case Planted::StaleFile:
          EXPECT_EQ(ReadFile(dir / name), Precious);
          break;
        case Planted::Directory:
          EXPECT_TRUE(fs::is_directory(dir / name));
          break;
        case Planted::LinkOutside:
          EXPECT_EQ(fs::read_symlink(dir / name), target);
          break;
        case Planted::DanglingLink:
          EXPECT_EQ(fs::read_symlink(dir / name), outside / "nothing");
          break;
      }
    }
    // The seven outputs and what was planted; no temporary file of this run.
    EXPECT_EQ(dir.List().size(), 7 + planted.size());
  }
}

// With all 32 temporary names taken the output is not written, and the
// file of an earlier run stays.
TEST_F(OutputSafetyTest, NoFreeTemporaryNameKeepsTheEarlierFile) {
  image.AddDisk(StandardDisk(Kind::Scenario, 1));
  ASSERT_EQ(Run().status, 0);
  fs::create_directory(work / "MUS100.d88extract-tmp");
  for (int i = 1; i < 32; ++i)
    fs::create_directory(work / ("MUS100.d88extract-tmp." + std::to_string(i)));
  ImageBuilder again;
  const Disk& second = again.AddDisk(StandardDisk(Kind::Scenario, 2));
  const RunResult run = Run(again.Build());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, ScenarioDiskMessage + WriteFailedMessage("MUS100"));
  EXPECT_EQ(Output("MUS100"),
            ExpectedFile(image.disk(0), CatalogueOf(Kind::Scenario)[0]));
  EXPECT_EQ(Output("MUS101"),
            ExpectedFile(second, CatalogueOf(Kind::Scenario)[1]));
  EXPECT_EQ(work.List().size(), 9u + 32u);
}

#ifndef _WIN32
// A close that fails may mean that the data never reached the disk: the
// output is reported, not renamed into place, and the earlier file stays.
// A rename that fails leaves it too: it is replaced in one step, never
// removed first.
TEST_F(OutputSafetyTest, FailedCloseOrRenameKeepsTheEarlierFile) {
  if (!HaveFaultInjection()) GTEST_SKIP() << "no fault injection here";
  image.AddDisk(StandardDisk(Kind::System));
  const std::vector<uint8_t> bytes = image.Build();
  // The second of each is MUS000's: DRIVER's comes first.
  for (const char* fault :
       {"D88FAULT_CLOSE_FAIL=2", "D88FAULT_RENAME_FAIL=2"}) {
    SCOPED_TRACE(fault);
    ASSERT_TRUE(WriteFile(work / "MUS000", Precious));
    RunOptions options;
    options.faults = {fault};
    const RunResult run = Run(bytes, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, SystemDiskMessage + WriteFailedMessage("MUS000"));
    EXPECT_EQ(Output("MUS000"), Precious);
    for (const CatalogueFile& file : CatalogueOf(Kind::System)) {
      if (file.name != "MUS000") {
        EXPECT_EQ(Output(file.name), ExpectedFile(image.disk(0), file));
      }
    }
    EXPECT_EQ(work.List().size(), 7u);  // no temporary file is left
  }
}

// Outputs are ordinary files, readable as the user's umask allows: mode
// 0666 less the umask the tool runs under.
TEST_F(OutputSafetyTest, OutputModesFollowTheUmask) {
  image.AddDisk(StandardDisk(Kind::System));
  ASSERT_TRUE(WriteFile(images / "image.d88", image.Build()));
  for (const auto& [mask, mode] :
       {std::pair{022, 0644}, std::pair{002, 0664}, std::pair{077, 0600}}) {
    SCOPED_TRACE(mask);
    TempDir dir;
    RunOptions options;
    options.umask = mask;
    ASSERT_EQ(RunToolIn(dir.path(), {images / "image.d88"}, options).status, 0);
    for (const CatalogueFile& file : CatalogueOf(Kind::System)) {
      struct stat status;
      ASSERT_EQ(stat((dir / file.name).c_str(), &status), 0) << file.name;
      EXPECT_EQ(status.st_mode & 0777, static_cast<mode_t>(mode)) << file.name;
    }
  }
}

// A link at an output's own name is replaced by the output; what it points
// to stays as it was.
TEST_F(OutputSafetyTest, LinkAtAnOutputNameIsReplacedNotFollowed) {
  TempDir outside;
  const fs::path target = outside / "target";
  ASSERT_TRUE(WriteFile(target, Precious));
  fs::create_symlink(target, work / "MUS000");
  fs::create_symlink(outside / "nothing", work / "DRIVER");
  image.AddDisk(StandardDisk(Kind::System));
  const RunResult run = Run();
  EXPECT_EQ(run.status, 0);
  ExpectSystemFiles(work.path(), image.disk(0));
  EXPECT_EQ(ReadFile(target), Precious);
  EXPECT_FALSE(fs::exists(outside / "nothing"));
  EXPECT_EQ(outside.List().size(), 1u);
}
#endif

}  // namespace
}  // namespace d88test
