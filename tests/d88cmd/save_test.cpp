// The command's saves: what stands at the name is replaced keeping its
// mode, or refused with status 2; a temporary file that another process
// left stays; a run killed during a save leaves the file as it was and no
// temporary file, the signal being real, raised by the fault injection
// library in the middle of the save.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "d88cmd_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace d88test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const Bytes Old = {'o', 'l', 'd'};

// A folder holding a.d88, an image of two disks, and out.d88, a file of
// other bytes that a join of a.d88 replaces.
class D88Save : public ::testing::Test {
 protected:
  void SetUp() override {
    ImageBuilder builder;
    builder.AddDisk(SmallDisk("A", {0, 1}, 1));
    builder.AddDisk(SmallDisk("B", {0}, 2));
    image = builder.Build(&layout);
    ASSERT_TRUE(WriteFile(dir / "a.d88", image));
    ASSERT_TRUE(WriteFile(dir / "out.d88", Old));
  }
  RunResult Join(const std::string& out, RunOptions options = {}) {
    return RunD88(dir.path(), {"join", out, "a.d88"}, std::move(options));
  }
  TempDir dir;
  Bytes image;
  std::vector<DiskLayout> layout;
};

TEST_F(D88Save, StaleTemporaryFileStays) {
  const Bytes stale = {'s', 't', 'a', 'l', 'e'};
  ASSERT_TRUE(WriteFile(dir / "out.d88.d88-tmp", stale));
  const RunResult run = Join("out.d88");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "out.d88"), image);
  EXPECT_EQ(ReadFile(dir / "out.d88.d88-tmp"), stale);
  EXPECT_EQ(dir.List(),
            (std::vector<std::string>{"a.d88", "out.d88", "out.d88.d88-tmp"}));
}

TEST_F(D88Save, FolderIsRefused) {
  fs::create_directory(dir / "folder");
  const RunResult run = Join("folder");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("folder"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_EQ(dir.List(),
            (std::vector<std::string>{"a.d88", "folder", "out.d88"}));
}

#ifndef _WIN32

TEST_F(D88Save, PipeIsRefused) {
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  const RunResult run = Join("pipe");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("pipe"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.d88", "out.d88", "pipe"}));
}

// The file keeps its mode; a hard link to it becomes a file of its own, and
// the other name keeps the old bytes. A raw image's convert writes the same
// way.
TEST_F(D88Save, ReplacedFileKeepsItsModeAndLeavesItsOtherNames) {
  ASSERT_EQ(chmod((dir / "out.d88").c_str(), 0600), 0);
  ASSERT_EQ(link((dir / "out.d88").c_str(), (dir / "other").c_str()), 0);
  const RunResult run = Join("out.d88");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "out.d88"), image);
  EXPECT_EQ(ReadFile(dir / "other"), Old);
  struct stat out;
  ASSERT_EQ(stat((dir / "out.d88").c_str(), &out), 0);
  EXPECT_EQ(out.st_mode & 07777, 0600u);
  EXPECT_EQ(out.st_nlink, 1u);

  // A raw image of a 2D disk made a D88 image and back over the same
  // bytes of another mode.
  const Bytes raw(327680, 0xE5);
  ASSERT_TRUE(WriteFile(dir / "one.2d", raw));
  ASSERT_EQ(RunD88(dir.path(), {"convert", "one.2d", "one.d88"}).status, 0);
  ASSERT_TRUE(WriteFile(dir / "two.2d", Old));
  ASSERT_EQ(chmod((dir / "two.2d").c_str(), 0640), 0);
  const RunResult back = RunD88(dir.path(), {"convert", "one.d88", "two.2d"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(ReadFile(dir / "two.2d"), raw);
  ASSERT_EQ(stat((dir / "two.2d").c_str(), &out), 0);
  EXPECT_EQ(out.st_mode & 07777, 0640u);
}

// A signal in the middle of the write of the temporary file: the handler
// removes it, and the run ends by the signal.
TEST_F(D88Save, KilledDuringTheWriteLeavesTheFileAsItWas) {
  if (!HaveFaultInjection()) GTEST_SKIP() << "no fault injection here";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(signal);
    RunOptions options;
    options.faults = {"D88FAULT_KILL_AT_WRITE=1",
                      "D88FAULT_SIGNAL=" + std::to_string(signal)};
    const RunResult run = Join("out.d88", options);
    EXPECT_EQ(run.signal, signal);
    EXPECT_EQ(ReadFile(dir / "out.d88"), Old);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.d88", "out.d88"}));
  }
}

// Killed during the second of a split's saves: the first file is whole,
// and nothing of the second is left.
TEST_F(D88Save, KilledDuringALaterSaveKeepsTheEarlierOnes) {
  if (!HaveFaultInjection()) GTEST_SKIP() << "no fault injection here";
  RunOptions options;
  options.faults = {"D88FAULT_KILL_AT_WRITE=2"};
  const RunResult run =
      RunD88(dir.path(), {"split", "a.d88"}, std::move(options));
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(dir.List(),
            (std::vector<std::string>{"a-1.d88", "a.d88", "out.d88"}));
  EXPECT_EQ(ReadFile(dir / "a-1.d88"),
            Slice(image, layout[0].start, layout[0].size));
}

// A signal that lands as the temporary file is created removes it if the
// create made it.
TEST_F(D88Save, KilledDuringTheCreateLeavesTheFileAsItWas) {
  if (!HaveFaultInjection()) GTEST_SKIP() << "no fault injection here";
  RunOptions options;
  options.faults = {"D88FAULT_KILL_AT_CREATE=1"};
  const RunResult run = Join("out.d88", options);
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(ReadFile(dir / "out.d88"), Old);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.d88", "out.d88"}));
}

// A signal that lands during the rename ends the run once the save is
// done: the file is the new one, and what another process has since made
// at the freed temporary name stays.
TEST_F(D88Save, KilledDuringTheRenameEndsOnceTheSaveIsDone) {
  if (!HaveFaultInjection()) GTEST_SKIP() << "no fault injection here";
  RunOptions options;
  options.faults = {"D88FAULT_KILL_AT_RENAME=1"};
  const RunResult run = Join("out.d88", options);
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(ReadFile(dir / "out.d88"), image);
  const std::vector<std::string> names = dir.List();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[2].rfind("out.d88.d88-tmp.", 0), 0u) << names[2];
  const std::string other = "not the tool's";
  EXPECT_EQ(ReadFile(dir / names[2]), Bytes(other.begin(), other.end()));
}

#endif  // _WIN32

}  // namespace
}  // namespace d88test
