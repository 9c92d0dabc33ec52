// d88 merge: dumps that fail in other places, whatever size a failed copy
// has, give a whole image and status 0; a conflict or a sector bad
// everywhere is told and status 1 with OUT still written; another layout,
// a missing dump or --dry-run write none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "d88cmd_support.h"

namespace d88test {
namespace {

// Sector 2 of track 1 of the dump's only disk: its status and first byte.
void Spoil(ImageBuilder& dump, uint8_t status, uint8_t mark) {
  // The status and the byte change together. Status 0xB0 with mark 0xFF makes a failed copy whose
  // first byte is inverted, so a merge that kept it would show in the image; status 0x00 with mark
  // 0x01 leaves a copy that still counts as good but differs from the other dump by one bit.
  SectorRecord* record = dump.disk(0).Find(1, 2);
  record->status = status;
  record->data[0] ^= mark;
}

TEST(D88Merge, StatusLinesAndOutFollowTheDumps) {
  // Builds the disk anew at each call, so both dumps and the clean image start out equal and a
  // change to one does not reach the others.
  const auto base = [] { return SmallDisk("GAME", {0, 1}); };
  const struct {
    const char* what;
    std::function<void(ImageBuilder&, ImageBuilder&)> change;
    std::vector<std::string> args;  // after "merge"
    int status;
    bool written;
    std::string says;  // among standard output's lines, or standard error's
  } cases[] = {
      {"a failed sector mended",
       [](ImageBuilder& a, ImageBuilder&) { Spoil(a, 0xB0, 0xFF); },
       {"out.d88", "a.d88", "b.d88"},
       0,
       true,
       "disk 1, track 1, sector (0, 1, 2, 1): mended from b.d88\n"
       "32 sectors: 1 mended, 0 in conflict, 0 bad in every dump\n"},
      {"a failed copy of no data mended",
       [](ImageBuilder& a, ImageBuilder&) {
         SectorRecord* record = a.disk(0).Find(1, 2);
         record->status = 0xF0;
         // With its data gone this copy cannot be compared byte by byte with the good one; the
         // failed status has to be enough to replace it.
         record->data.clear();
       },
       {"out.d88", "a.d88", "b.d88"},
       0,
       true,
       "disk 1, track 1, sector (0, 1, 2, 1): mended from b.d88\n"},
      {"a failed copy of another size mended",
       [](ImageBuilder& a, ImageBuilder&) {
         SectorRecord* record = a.disk(0).Find(1, 2);
         record->status = 0xA0;
         // N 2 stands for 128 << 2 = 512 bytes, so the failed copy is consistent in itself and
         // differs in size from the good one, whose N is 1.
         record->n = 2;
         record->data.assign(512, 0xE5);
       },
       {"out.d88", "a.d88", "b.d88"},
       0,
       true,
       "disk 1, track 1, sector (0, 1, 2, 1): mended from b.d88\n"},
      {"two good copies differ",
       [](ImageBuilder&, ImageBuilder& b) { Spoil(b, 0x00, 0x01); },
       {"out.d88", "a.d88", "b.d88"},
       1,
       true,
       "good copies differ (good in a.d88, b.d88): took a.d88's\n"},
      {"bad in both",
       [](ImageBuilder& a, ImageBuilder& b) {
         // Both copies get the same wrong byte: two failed copies that agree must still not pass
         // for a good one.
         Spoil(a, 0xB0, 0xFF);
         Spoil(b, 0xB0, 0xFF);
       },
       {"out.d88", "a.d88", "b.d88"},
       1,
       true,
       "bad in every dump: kept a.d88's failed copy\n"},
      {"a dry run",
       [](ImageBuilder& a, ImageBuilder&) { Spoil(a, 0xB0, 0xFF); },
       {"--dry-run", "out.d88", "a.d88", "b.d88"},
       0,
       false,
       "mended from b.d88\n"},
      {"another layout",
       [](ImageBuilder&, ImageBuilder& b) { b.disk(0).Find(1, 2)->n = 2; },
       {"out.d88", "a.d88", "b.d88"},
       2,
       false,
       "d88: out.d88: not written: the dumps differ in layout at disk 1, "
       "track 1, sector (0, 1, 2, 1)\n"},
      {"a dump missing",
       [](ImageBuilder&, ImageBuilder&) {},
       {"out.d88", "a.d88", "none.d88"},
       2,
       false,
       "none.d88"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ImageBuilder a, b;
    a.AddDisk(base());
    b.AddDisk(base());
    // The change runs after both disks are added, since it reaches into disk(0) of the builders,
    // and before Build() turns them into files.
    c.change(a, b);
    ASSERT_TRUE(WriteFile(dir / "a.d88", a.Build()));
    ASSERT_TRUE(WriteFile(dir / "b.d88", b.Build()));
    std::vector<std::filesystem::path> args = {"merge"};
    for (const std::string& arg : c.args) args.push_back(arg);
    const RunResult result = RunD88(dir.path(), args);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    // Reports come on standard output and refusals on standard error, so the text is looked for in
    // the two joined.
    EXPECT_NE((result.out + result.err).find(c.says), std::string::npos)
        << result.out << result.err;
    // The folder is new for each case, so an out.d88 found here can only come from this run.
    EXPECT_EQ(std::filesystem::exists(dir / "out.d88"), c.written);
    // A status of 0 claims a whole image, so the result must equal, byte for byte, one built from
    // the undamaged disk. Cases of status 1 keep a conflict or a failed copy and are not held to
    // this.
    if (c.status == 0 && c.written) {
      ImageBuilder clean;
      clean.AddDisk(base());
      EXPECT_EQ(ReadFile(dir / "out.d88").value(), clean.Build());
    }
  }
}

}  // namespace
}  // namespace d88test
