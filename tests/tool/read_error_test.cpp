// A read of the image that fails is never taken for the end of the file:
// the run says that the image could not be read in full and ends with
// status 1, after extracting all that it could read. The errors come two
// ways: from a faulty byte source under the walk in this process, on every
// platform, and as real failing system calls injected into the tool binary
// by preloading (Linux).
#include <gtest/gtest.h>

#include <cstdio>

#include "faulty_source.h"
#include "tool_fixture.h"

#ifndef _WIN32
#ifdef __APPLE__
#include <util.h>
#else
#include <pty.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#endif

namespace d88test {
namespace {

namespace fs = std::filesystem;

// The three disks of a set, and what their files must hold.
class ThreeDiskTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    if (IsSkipped()) return;
    image.AddDisk(StandardDisk(Kind::System, 1));
    image.AddDisk(StandardDisk(Kind::Scenario, 2));
    image.AddDisk(StandardDisk(Kind::Campaign, 3));
  }
  // The files of disks `disks` of the image, less those in `except`, hold
  // what the disk stores, and nothing else is in the working directory but
  // the `others`.
  void ExpectFilesOf(const std::vector<size_t>& disks,
                     const std::vector<std::string>& except,
                     std::vector<std::string> others = {}) {
    const Kind kinds[] = {Kind::System, Kind::Scenario, Kind::Campaign};
    std::vector<std::string> names = std::move(others);
    for (size_t d : disks) {
      for (const CatalogueFile& file : CatalogueOf(kinds[d])) {
        if (std::find(except.begin(), except.end(), file.name) != except.end())
          continue;
        names.push_back(file.name);
        EXPECT_EQ(Output(file.name), ExpectedFile(image.disk(d), file))
            << file.name;
      }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(work.List(), names);
  }
};

enum class Injected { InProcess, Preloaded };

class ReadErrorTest : public ThreeDiskTest,
                      public ::testing::WithParamInterface<Injected> {
 protected:
  void SetUp() override {
    if (GetParam() == Injected::Preloaded && !HaveFaultInjection())
      GTEST_SKIP() << "no fault injection by preloading here";
    ThreeDiskTest::SetUp();
  }
  bool StartsProcesses() const override {
    return GetParam() == Injected::Preloaded;
  }
  // Runs the tool on `bytes` with read number `read` of the image's walk
  // (from 1) failing.
  RunResult RunFailingRead(const std::vector<uint8_t>& bytes, int read) {
    if (GetParam() == Injected::InProcess) {
      FaultySource source(bytes, read);
      return RunWalkInProcess(work.path(), source);
    }
    // The tool's own first read, of the file's first bytes, looks for an
    // archive's signature before the walk.
    RunOptions options;
    options.faults = {"D88FAULT_PREAD_FAIL=" + std::to_string(read + 1)};
    return Run(bytes, options);
  }
};

// The reads of the image, in order: the three headers of the scan, then per
// disk its header again, its identification track and the tracks of its
// files.
TEST_P(ReadErrorTest, FailedReadIsReportedAndTheRestExtracted) {
  struct Case {
    const char* what;
    int read;  // the pread that fails, from 1
    std::string err;
    std::vector<size_t> disks;        // whose files are written
    std::vector<std::string> absent;  // of those, the files not written
  };
  const Case cases[] = {
      {"the second disk's header: the disks behind it cannot be found",
       2,
       SystemDiskMessage + ImageReadFailedMessage,
       {0},
       {}},
      {"the first disk's header at its selection",
       4,
       ScenarioDiskMessage + CampaignDiskMessage + ImageReadFailedMessage,
       {1, 2},
       {}},
      {"the first disk's identification track",
       5,
       ScenarioDiskMessage + CampaignDiskMessage + ImageReadFailedMessage,
       {1, 2},
       {}},
      {"DRIVER's track",
       6,
       SystemDiskMessage + FileMissingMessage("DRIVER") + ScenarioDiskMessage +
           CampaignDiskMessage + ImageReadFailedMessage,
       {0, 1, 2},
       {"DRIVER"}},
  };
  const std::vector<uint8_t> bytes = image.Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : work.List()) fs::remove(work / name);
    const RunResult run = RunFailingRead(bytes, c.read);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    ExpectFilesOf(c.disks, c.absent);
  }
}

// MUS002 runs from track 25 on into track 26; a failed read of track 26
// breaks it off after the four sectors of track 25.
TEST_P(ReadErrorTest, FailedReadInsideARunKeepsWhatWasRead) {
  const RunResult run = RunFailingRead(image.Build(), 10);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, SystemDiskMessage +
                         FileIncompleteMessage("MUS002", 4 * 256 - 4, 1532) +
                         ScenarioDiskMessage + CampaignDiskMessage +
                         ImageReadFailedMessage);
  const std::vector<uint8_t> run25 = image.disk(0).RunBytes(25, 13, 4 * 256);
  EXPECT_EQ(Output("MUS002"),
            std::vector<uint8_t>(run25.begin() + 4, run25.end()));
  ExpectFilesOf({0, 1, 2}, {"MUS002"}, {"MUS002"});
}

INSTANTIATE_TEST_SUITE_P(Injected, ReadErrorTest,
                         ::testing::Values(Injected::InProcess,
                                           Injected::Preloaded),
                         [](const ::testing::TestParamInfo<Injected>& info) {
                           return info.param == Injected::InProcess
                                      ? "InProcess"
                                      : "Preloaded";
                         });

using SystemCallTest = ThreeDiskTest;

// Reads that are interrupted and deliver a few bytes at a time are read
// on to the end: the files are the same as from whole reads.
TEST_F(SystemCallTest, InterruptedAndShortReadsAreReadOn) {
  if (!HaveFaultInjection()) GTEST_SKIP() << "no fault injection here";
  RunOptions options;
  options.faults = {"D88FAULT_PREAD_CHOP=1"};
  const RunResult run = Run(image.Build(), options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            SystemDiskMessage + ScenarioDiskMessage + CampaignDiskMessage);
  ExpectFilesOf({0, 1, 2}, {});
}

// What cannot be read at any position is not an image, however it opens.
// A file source opened again after a read of it failed forgets the
// failure, as the reader's interface tells.
TEST_F(SystemCallTest, ReopeningForgetsAFailedRead) {
#ifndef D88READER_PROBE_PATH
  GTEST_SKIP() << "no fault injection here";
#else
  image.AddDisk(StandardDisk(Kind::System));
  ASSERT_TRUE(WriteFile(images / "image.d88", image.Build()));
  RunOptions options;
  options.program = D88READER_PROBE_PATH;
  options.faults = {"D88FAULT_PREAD_FAIL=3"};
  const RunResult run = RunToolIn(work.path(), {images / "image.d88"}, options);
  EXPECT_EQ(run.status, 0);
  int first = 0, failed = 0, reopened = 0, second = 0, failedAgain = 0;
  ASSERT_EQ(std::sscanf(run.out.c_str(), "%d %d %d %d %d", &first, &failed,
                        &reopened, &second, &failedAgain),
            5)
      << run.out;
  EXPECT_EQ(failed, 1);  // a read of the first opening failed
  EXPECT_EQ(reopened, 0);
  EXPECT_EQ(second, 256);
  EXPECT_EQ(failedAgain, 0);
#endif
}

TEST_F(SystemCallTest, OnlyFilesThatCanBeReadAnywhereOpen) {
  std::vector<std::pair<const char*, fs::path>> cases = {
      {"a directory", images.path()}};
#ifndef _WIN32
  // A pipe with no writer: the open itself must not wait for one.
  const fs::path fifo = images / "pipe.d88";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({"a pipe", fifo});
  int master = -1, slave = -1;
  char terminal[256] = "";
  if (openpty(&master, &slave, terminal, nullptr, nullptr) == 0)
    cases.push_back({"a terminal", terminal});
#endif
  for (const auto& [what, path] : cases) {
    SCOPED_TRACE(what);
    const RunResult run = RunToolIn(work.path(), {path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, OpenFailedMessage);
    EXPECT_EQ(run.out, "");
  }
#ifndef _WIN32
  if (master >= 0) {
    close(master);
    close(slave);
  }
#endif
}

#ifndef _WIN32
// A terminal given as the image is refused without becoming the tool's
// controlling terminal, even when the tool leads a session that has none,
// where a plain open of a terminal would take it as one.
TEST_F(SystemCallTest, TerminalImageNeverBecomesTheControllingTerminal) {
  if (!HaveFaultInjection()) GTEST_SKIP() << "no fault injection here";
  int master = -1, slave = -1;
  char terminal[256] = "";
  ASSERT_EQ(openpty(&master, &slave, terminal, nullptr, nullptr), 0);
  TempDir reports;
  RunOptions options;
  options.newSession = true;
  options.faults = {"D88FAULT_TTY_REPORT=" + (reports / "tty").string()};
  const RunResult run = RunToolIn(work.path(), {terminal}, options);
  close(master);
  close(slave);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, OpenFailedMessage);
  const std::string report = "no controlling terminal";
  EXPECT_EQ(ReadFile(reports / "tty"),
            std::vector<uint8_t>(report.begin(), report.end()));
}
#endif

#ifdef __linux__
// A block device opens as an image: a USB floppy drive, or here a loop
// device over the image file, whose size the device rounds to its blocks.
TEST_F(SystemCallTest, BlockDeviceOpensAsAnImage) {
  std::vector<uint8_t> bytes = image.Build();
  bytes.resize((bytes.size() + 511) / 512 * 512, 0);
  const fs::path backing = images / "image.d88";
  ASSERT_TRUE(WriteFile(backing, bytes));
  const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0)
    GTEST_SKIP() << "no loop devices here (/dev/loop-control: "
                 << std::strerror(errno) << ")";
  const int number = ioctl(control, LOOP_CTL_GET_FREE);
  close(control);
  if (number < 0)
    GTEST_SKIP() << "no free loop device: " << std::strerror(errno);
  const std::string device = "/dev/loop" + std::to_string(number);
  const int loop = open(device.c_str(), O_RDWR | O_CLOEXEC);
  const int file = open(backing.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  if (loop < 0 || ioctl(loop, LOOP_SET_FD, file) != 0) {
    const int error = errno;
    close(file);
    if (loop >= 0) close(loop);
    GTEST_SKIP() << "cannot attach " << device << ": " << std::strerror(error);
  }
  close(file);
  const RunResult run = RunToolIn(work.path(), {device});
  ioctl(loop, LOOP_CLR_FD, 0);
  close(loop);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            SystemDiskMessage + ScenarioDiskMessage + CampaignDiskMessage);
  ExpectFilesOf({0, 1, 2}, {});
}
#endif

}  // namespace
}  // namespace d88test
