// d88 compare: the sectors one image holds and the other not, those whose
// data or status differ, and status 0 only for the same content.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "d88cmd_support.h"

namespace d88test {
namespace {

// Builds two images from the same base disk, lets each row alter only the second, and runs compare
// on the pair. A row gives the exit status and pieces of text that must occur in the output.
// Differences in name or in sector status leave the exit status at 0, while differing data, a
// missing sector or an extra disk make it 1.
TEST(D88Compare, StatusAndLinesFollowTheDifferences) {
  // Each call makes a new disk with the same tracks and default seed, so A and B differ only by
  // what a row does.
  const auto base = [] { return SmallDisk("GAME", {0, 1}); };
  const struct {
    const char* what;
    // A std::function, because the lambdas capture base and so cannot convert to plain function
    // pointers.
    std::function<void(ImageBuilder&)> change;  // to image B
    int status;
    std::vector<std::string> lines;  // among the output's
  } cases[] = {
      {"the same",
       [&](ImageBuilder& b) { b.AddDisk(base()); },
       0,
       {"disk 1: same content, sha1 "}},
      {"another name",
       [&](ImageBuilder& b) { b.AddDisk(base()).SetName("ELSE"); },
       0,
       {"disk 1: same content"}},
      {"a status",
       [&](ImageBuilder& b) { b.AddDisk(base()).Find(1, 4)->status = 0xB0; },
       0,
       {"disk 1: track 1, sector C 0 H 1 R 4 N 1: status 0x00 in a.d88, "
        "0xb0 in b.d88\n",
        "disk 1: same content"}},
      {"data",
       [&](ImageBuilder& b) { b.AddDisk(base()).Find(0, 2)->data[0] ^= 0xFF; },
       1,
       {"disk 1: track 0, sector C 0 H 0 R 2 N 1: data differ\n",
        "disk 1: content differs"}},
      {"a sector fewer",
       [&](ImageBuilder& b) { b.AddDisk(base()).RemoveSector(1, 16); },
       1,
       {"disk 1: track 1, sector C 0 H 1 R 16 N 1: only in a.d88\n"}},
      {"a disk more",
       [&](ImageBuilder& b) {
         b.AddDisk(base());
         b.AddDisk(SmallDisk("MORE", {0}));
       },
       1,
       {"disk 1: same content", "disk 2: only in b.d88\n"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ImageBuilder a, b;
    a.AddDisk(base());
    // B starts empty: the row's function adds the disks as well as changing them.
    c.change(b);
    ASSERT_TRUE(WriteFile(dir / "a.d88", a.Build()));
    ASSERT_TRUE(WriteFile(dir / "b.d88", b.Build()));
    const RunResult result = RunD88(dir.path(), {"compare", "a.d88", "b.d88"});
    EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.out;
    EXPECT_EQ(result.err, "") << c.what;
    // Lines are searched as substrings. An entry ending in a newline also fixes where its line
    // ends; one without leaves the rest open, such as the digest after "sha1 ".
    for (const std::string& line : c.lines)
      EXPECT_NE(result.out.find(line), std::string::npos)
          << c.what << ": " << line << "\n"
          << result.out;
  }
}

}  // namespace
}  // namespace d88test
