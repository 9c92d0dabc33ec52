// A file replaced through a temporary name beside it: the names it takes,
// and what a failure leaves.
#include "platform/replace_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "image_builder.h"
#include "tool_runner.h"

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
             char* temporary, size_t capacity) {
  calls.clear();
  return platform::WriteReplacing(path.u8string().c_str(), ".tmp", temporary,
                                  capacity, write, nullptr, &Recording);
}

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

}  // namespace
}  // namespace d88test
