// A file replaced through a temporary name beside it: the names it takes,
// what a failure leaves, what its options change, and that no child
// process gets the temporary file.
#include "platform/replace_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "image_builder.h"
#include "tool_runner.h"

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace d88test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const Bytes Old = {'o', 'l', 'd'};
const Bytes New = {'n', 'e', 'w'};

// The calls of the hooks, in order.
std::vector<std::string> calls;
const platform::ReplaceHooks Recording = {
    [] { calls.push_back("begin"); },
    [](bool created) { calls.push_back(created ? "created" : "not created"); },
    [] { calls.push_back("release"); }};

bool WriteNew(platform::FileHandle file, void*) {
  return platform::WriteAll(file, New.data(), New.size());
}

// Writes part of the file, then fails as a full disk would.
bool WritePartAndFail(platform::FileHandle file, void*) {
  platform::WriteAll(file, New.data(), 1);
  errno = ENOSPC;
  return false;
}

bool Replace(const fs::path& path, platform::ReplaceWriter write,
             char* temporary, size_t capacity,
             const platform::ReplaceOptions* options = nullptr) {
  calls.clear();
  return platform::WriteReplacing(path.u8string().c_str(), ".tmp", temporary,
                                  capacity, write, nullptr, &Recording,
                                  options);
}

// Every option that d88_save takes.
const platform::ReplaceOptions Keeping = {true, true, true, true};

TEST(ReplaceFileTest, TakenTemporaryNameIsLeftAndTheNextIsTaken) {
  TempDir dir;
  ASSERT_TRUE(WriteFile(dir / "x", Old));
  ASSERT_TRUE(WriteFile(dir / "x.tmp", Old));
  char temporary[FILENAME_MAX];
  EXPECT_TRUE(Replace(dir / "x", WriteNew, temporary, sizeof temporary));
  EXPECT_EQ(std::string(temporary), (dir / "x.tmp.1").u8string());
  EXPECT_EQ(calls, (std::vector<std::string>{"begin", "not created", "begin",
                                             "created", "release"}));
  EXPECT_EQ(ReadFile(dir / "x").value(), New);
  EXPECT_EQ(ReadFile(dir / "x.tmp").value(), Old);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"x", "x.tmp"}));
}

TEST(ReplaceFileTest, EveryNameTakenIsEexist) {
  TempDir dir;
  fs::create_directory(dir / "x.tmp");
  for (int i = 1; i < platform::ReplaceTemporaryNames; ++i)
    fs::create_directory(dir / ("x.tmp." + std::to_string(i)));
  char temporary[FILENAME_MAX];
  EXPECT_FALSE(Replace(dir / "x", WriteNew, temporary, sizeof temporary));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(fs::exists(dir / "x"));
  EXPECT_EQ(dir.List().size(),
            static_cast<size_t>(platform::ReplaceTemporaryNames));
}

TEST(ReplaceFileTest, FailingWriterRemovesTheTemporaryAndKeepsTheFile) {
  TempDir dir;
  ASSERT_TRUE(WriteFile(dir / "x", Old));
  char temporary[FILENAME_MAX];
  EXPECT_FALSE(
      Replace(dir / "x", WritePartAndFail, temporary, sizeof temporary));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(calls, (std::vector<std::string>{"begin", "created", "release"}));
  EXPECT_EQ(ReadFile(dir / "x").value(), Old);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"x"}));
}

TEST(ReplaceFileTest, MissingFolderLeavesNothing) {
  TempDir dir;
  char temporary[FILENAME_MAX];
  EXPECT_FALSE(
      Replace(dir / "none" / "x", WriteNew, temporary, sizeof temporary));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(calls, (std::vector<std::string>{"begin", "not created"}));
  EXPECT_TRUE(dir.List().empty());
}

TEST(ReplaceFileTest, NameThatDoesNotFitCreatesNothing) {
  TempDir dir;
  const fs::path path = dir / "x";
  // Room for the path and the suffix, not for the terminator.
  std::vector<char> temporary(path.u8string().size() + 4);
  EXPECT_FALSE(Replace(path, WriteNew, temporary.data(), temporary.size()));
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(dir.List().empty());
}

// Names of the process's own: a file at the plain name is another's, and
// one at the process's own name is stepped around like any taken name.
TEST(ReplaceFileTest, OwnNamesHoldTheProcessId) {
  TempDir dir;
  const std::string own = "x.tmp." + std::to_string(platform::ProcessId());
  ASSERT_TRUE(WriteFile(dir / "x.tmp", Old));
  char temporary[FILENAME_MAX];
  EXPECT_TRUE(
      Replace(dir / "x", WriteNew, temporary, sizeof temporary, &Keeping));
  EXPECT_EQ(std::string(temporary), (dir / own).u8string());
  EXPECT_EQ(calls, (std::vector<std::string>{"begin", "created", "release"}));
  ASSERT_TRUE(WriteFile(dir / own, Old));
  EXPECT_TRUE(
      Replace(dir / "x", WriteNew, temporary, sizeof temporary, &Keeping));
  EXPECT_EQ(std::string(temporary), (dir / (own + ".1")).u8string());
  EXPECT_EQ(ReadFile(dir / "x").value(), New);
  EXPECT_EQ(ReadFile(dir / "x.tmp").value(), Old);
  EXPECT_EQ(ReadFile(dir / own).value(), Old);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"x", "x.tmp", own}));
}

// A refused target is refused before any create.
TEST(ReplaceFileTest, FolderIsRefusedBeforeAnyCreate) {
  TempDir dir;
  fs::create_directory(dir / "x");
  char temporary[FILENAME_MAX];
  EXPECT_FALSE(
      Replace(dir / "x", WriteNew, temporary, sizeof temporary, &Keeping));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"x"}));
}

#ifndef _WIN32

// Without options the steps are the tool's: whatever has the name is
// replaced by a file of the default mode.
TEST(ReplaceFileTest, WithoutOptionsAnyNameIsReplacedByANewFile) {
  TempDir dir;
  ASSERT_TRUE(WriteFile(dir / "x", Old));
  ASSERT_EQ(chmod((dir / "x").c_str(), 0600), 0);
  // A pipe too, where the file system makes one (the browser's does not).
  std::vector<std::string> names = {"x"};
  if (mkfifo((dir / "y").c_str(), 0600) == 0) names.push_back("y");
  // The mode the file system gives a file made with 0666: under the umask
  // on a system's own, whatever the browser's keeps.
  const int probe =
      open((dir / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  struct stat made = {};
  ASSERT_TRUE(probe >= 0 && fstat(probe, &made) == 0);
  close(probe);
  ASSERT_EQ(unlink((dir / "probe").c_str()), 0);
  char temporary[FILENAME_MAX];
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Replace(dir / name, WriteNew, temporary, sizeof temporary));
    struct stat after;
    ASSERT_EQ(lstat((dir / name).c_str(), &after), 0);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_mode & 07777, made.st_mode & 07777);
  }
  EXPECT_EQ(dir.List(), names);
}

// A child that the process starts while the temporary file is open, as
// another thread may, does not get it.
bool WriteAndStartAChild(platform::FileHandle file, void* context) {
  const int fd = static_cast<int>(file);
  const int flags = fcntl(fd, F_GETFD);
  EXPECT_GE(flags, 0);
  EXPECT_NE(flags & FD_CLOEXEC, 0);
  // The child fails where the descriptor came with it.
  const std::string script = "test ! -e /dev/fd/" + std::to_string(fd);
  char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                        const_cast<char*>(script.c_str()), nullptr};
  char* const environment[] = {nullptr};
  pid_t child = 0;
  EXPECT_EQ(posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv, environment),
            0);
  int status = -1;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  *static_cast<int*>(context) = status;
  return WriteNew(file, nullptr);
}

TEST(ReplaceFileTest, ChildStartedDuringTheWriteDoesNotInheritTheFile) {
  if (!CanStartProcesses()) GTEST_SKIP() << "no processes here";
  TempDir dir;
  char temporary[FILENAME_MAX];
  for (const platform::ReplaceOptions* options :
       {static_cast<const platform::ReplaceOptions*>(nullptr), &Keeping}) {
    int status = -1;
    EXPECT_TRUE(platform::WriteReplacing(
        (dir / "x").u8string().c_str(), ".tmp", temporary, sizeof temporary,
        WriteAndStartAChild, &status, nullptr, options));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

#endif  // _WIN32

}  // namespace
}  // namespace d88test
