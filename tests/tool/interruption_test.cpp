// A run that is killed while it writes an output leaves only complete
// files: the tool's own handler removes the half-written temporary file and
// the process still ends by the signal. The signal is real: the fault
// injection library raises it in the middle of an output's write.
#include <gtest/gtest.h>

#include <csignal>

#include "tool_fixture.h"

#ifndef _WIN32

namespace d88test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class InterruptionTest : public ToolTest {
 protected:
  void SetUp() override {
    if (!HaveFaultInjection()) GTEST_SKIP() << "no fault injection here";
    image.AddDisk(StandardDisk(Kind::System));
    ASSERT_TRUE(WriteFile(images / "image.d88", image.Build()));
  }
  // A run in `dir` killed by `signal` half way through the write of MUS001,
  // the third output.
  RunResult RunKilledBy(const TempDir& dir, int signal,
                        std::vector<int> ignored = {}) {
    RunOptions options;
    options.faults = {"D88FAULT_KILL_AT_WRITE=3",
                      "D88FAULT_SIGNAL=" + std::to_string(signal)};
    options.ignoredSignals = std::move(ignored);
    return RunToolIn(dir.path(), {images / "image.d88"}, options);
  }
};

TEST_F(InterruptionTest, KilledRunLeavesOnlyCompleteFiles) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    const RunResult run = RunKilledBy(dir, signal);
    EXPECT_EQ(run.signal, signal);
    EXPECT_EQ(run.status, -1);
    // DRIVER and MUS000 were renamed into place before; nothing of MUS001.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"DRIVER", "MUS000"}));
    const std::vector<CatalogueFile> files = CatalogueOf(Kind::System);
    EXPECT_EQ(ReadFile(dir / "DRIVER"), ExpectedFile(image.disk(0), files[0]));
    EXPECT_EQ(ReadFile(dir / "MUS000"), ExpectedFile(image.disk(0), files[1]));
    // Standard output goes to a file, as `d88extract game.d88 > log`: the
    // log keeps every progress line that was due, MUS001's too, which was
    // printed before its write began.
    EXPECT_EQ(run.out, Lines({ProgressLine("DRIVER"), ProgressLine("MUS000"),
                              ProgressLine("MUS001")}));
    EXPECT_EQ(run.err, SystemDiskMessage);
  }
}

// The handler removes only the file this run created: a stale temporary
// file that took the first name stays as it was.
TEST_F(InterruptionTest, KilledRunRemovesOnlyItsOwnTemporaryFile) {
  const Bytes stale = {'s', 't', 'a', 'l', 'e'};
  ASSERT_TRUE(WriteFile(work / "MUS001.d88extract-tmp", stale));
  const RunResult run = RunKilledBy(work, SIGTERM);
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(work.List(), (std::vector<std::string>{"DRIVER", "MUS000",
                                                   "MUS001.d88extract-tmp"}));
  EXPECT_EQ(Output("MUS001.d88extract-tmp"), stale);
}

// A signal that lands while a temporary file is being created removes it
// if the open made it, and nothing if the name was taken: a stale file
// there stays as it was. The log, standard output in a file, keeps the
// lines printed before it.
TEST_F(InterruptionTest, SignalDuringTheCreateRemovesOnlyWhatItMade) {
  const Bytes stale = {'s', 't', 'a', 'l', 'e'};
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "name taken" : "name free");
    TempDir dir;
    if (taken) {
      ASSERT_TRUE(WriteFile(dir / "MUS000.d88extract-tmp", stale));
    }
    RunOptions options;
    options.faults = {"D88FAULT_KILL_AT_CREATE=2"};  // MUS000's first name
    const RunResult run =
        RunToolIn(dir.path(), {images / "image.d88"}, options);
    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_EQ(run.out, Lines({ProgressLine("DRIVER"), ProgressLine("MUS000")}));
    EXPECT_EQ(run.err, SystemDiskMessage);
    std::vector<std::string> left = {"DRIVER"};
    if (taken) left.push_back("MUS000.d88extract-tmp");
    EXPECT_EQ(dir.List(), left);
    if (taken) {
      EXPECT_EQ(ReadFile(dir / "MUS000.d88extract-tmp"), stale);
    }
  }
}

// Once an output is renamed into place, its temporary name is free for
// anyone: an interrupt right after the rename leaves alone the file that
// another process has since made there.
TEST_F(InterruptionTest, InterruptAfterTheRenameSparesTheFreedName) {
  RunOptions options;
  options.faults = {"D88FAULT_KILL_AT_RENAME=2"};  // MUS000's rename
  const RunResult run = RunToolIn(work.path(), {images / "image.d88"}, options);
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(work.List(), (std::vector<std::string>{"DRIVER", "MUS000",
                                                   "MUS000.d88extract-tmp"}));
  const std::string other = "not the tool's";  // what the library made there
  EXPECT_EQ(Output("MUS000.d88extract-tmp"), Bytes(other.begin(), other.end()));
  EXPECT_EQ(Output("MUS000"),
            ExpectedFile(image.disk(0), CatalogueOf(Kind::System)[1]));
}

// A signal that the caller ignores, as nohup does with SIGHUP, stays
// ignored: the run goes on to the end.
TEST_F(InterruptionTest, IgnoredSignalStaysIgnored) {
  const RunResult run = RunKilledBy(work, SIGHUP, {SIGHUP});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(work.List().size(), 7u);
}

}  // namespace
}  // namespace d88test

#endif  // _WIN32
