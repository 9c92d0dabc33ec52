// The d88 command's command line: --help, --version, and what each
// subcommand refuses, with status 2 and the file named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88cmd_support.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

// Each test runs the command in its own temporary directory and judges it by exit status, standard
// output, standard error and the files left behind. The refusal table keeps one directory for all
// its rows, so the file list taken before the first run must still hold after the last. The
// remaining tests cover what is accepted: the two informational options, and a file whose name
// looks like an option.
TEST(D88CommandLine, HelpAndVersionGoToStandardOutput) {
  TempDir dir;
  const RunResult version = RunD88(dir.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("d88 ") + D88EXTRACT_VERSION + "\n");
  const RunResult help = RunD88(dir.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  // The "d88 " before each name ties the match to a usage line, so the bare word elsewhere in the
  // help does not count.
  for (const char* command :
       {"list", "check", "split", "join", "convert", "hash", "compare"})
    EXPECT_NE(help.out.find(std::string("d88 ") + command), std::string::npos)
        << command;
  EXPECT_EQ(help.err, "");
}

// Each bad command line, and each subcommand given a file it cannot read:
// status 2, a message naming the file (or the command), nothing written.
TEST(D88CommandLine, RefusesWithStatusTwoNamingTheFile) {
  TempDir dir;
  ImageBuilder two;
  two.AddDisk(SmallDisk("A", {0}));
  two.AddDisk(SmallDisk("B", {0}));
  ASSERT_TRUE(WriteFile(dir / "two.d88", two.Build()));
  ASSERT_TRUE(WriteFile(dir / "odd.2d", std::vector<uint8_t>(1000, 0xE5)));
  // This is 1,572,865 bytes, one more than 1.5 MiB, while the largest raw layout the convert tests
  // use has 1,474,560.
  ASSERT_TRUE(
      WriteFile(dir / "huge.2hd", std::vector<uint8_t>(1536 * 1024 + 1, 0)));
  const struct {
    std::vector<fs::path> args;
    std::string named;  // in the message
  } cases[] = {
      {{}, "no command"},
      {{"frob"}, "frob"},
      {{"list"}, "usage"},
      {{"list", "a.d88", "b.d88"}, "usage"},
      {{"list", "--force", "two.d88"}, "--force"},
      {{"split", "--json", "two.d88"}, "--json"},
      {{"join", "out.d88"}, "usage"},
      {{"compare", "two.d88"}, "usage"},
      {{"list", "missing.d88"}, "missing.d88"},
      {{"list", "--json", "."}, "."},
      {{"check", "missing.d88"}, "missing.d88"},
      {{"hash", "missing.d88"}, "missing.d88"},
      {{"split", "missing.d88"}, "missing.d88"},
      {{"join", "out.d88", "two.d88", "missing.d88"}, "missing.d88"},
      {{"compare", "two.d88", "missing.d88"}, "missing.d88"},
      {{"convert", "missing.2d", "out.d88"}, "missing.2d"},
      {{"convert", "missing.d88", "out.2d"}, "missing.d88"},
      {{"convert", "two.d88", "out.txt"}, "out.txt"},
      {{"convert", "two.d88", "out.2d"}, "two.d88"},  // two disks
      {{"convert", "odd.2d", "out.d88"}, "odd.2d"},   // no raw size
      {{"convert", "huge.2hd", "out.d88"}, "huge.2hd"},
      {{"join", "out.d88", "two.d88", "--records"}, "--records"},
  };
  // Taken after the three inputs are written, so an out.d88 or a split part left by any row shows
  // up as a difference.
  const std::vector<std::string> before = dir.List();
  for (const auto& c : cases) {
    // The rows have no label of their own; the joined arguments tell which one failed.
    std::string line;
    for (const fs::path& arg : c.args) line += " " + arg.string();
    const RunResult result = RunD88(dir.path(), c.args);
    EXPECT_EQ(result.status, 2) << line;
    EXPECT_NE(result.err.find(c.named), std::string::npos) << line << "\n"
                                                           << result.err;
    // rfind with position 0 matches only at the very start, giving 0 or npos, so the message has
    // to begin with the prefix.
    EXPECT_EQ(result.err.rfind("d88: ", 0), 0u) << line;
    EXPECT_EQ(dir.List(), before) << line;
  }
}

TEST(D88CommandLine, DoubleDashEndsTheOptions) {
  TempDir dir;
  ImageBuilder image;
  image.AddDisk(SmallDisk("A", {0}));
  // The input itself is called --json. Output starting with "disk 1: " shows that the word after
  // -- was opened as a file and did not switch the listing to JSON.
  ASSERT_TRUE(WriteFile(dir / "--json", image.Build()));
  const RunResult result = RunD88(dir.path(), {"list", "--", "--json"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.rfind("disk 1: ", 0), 0u) << result.out;
}

}  // namespace
}  // namespace d88test
