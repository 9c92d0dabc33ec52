// d88 ls and d88 fsck: the files of each disk's own file system, in text
// and JSON, a disk of none, and the check's findings, on disks of the
// builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88cmd_support.h"
#include "fs_image_builder.h"
#include "json_reader.h"

namespace d88test {
namespace {

// Steps of 7 wrap at 256: seed 1 gives 1, 8, 15 and so on, and byte 37 is 260 - 256 = 4. As 7 is
// odd, no value repeats within 256 bytes, so neighbouring sectors are not made of one repeated
// byte.
std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// Disk 1 N88-BASIC (a BASIC program, and machine code on a failed sector),
// disk 2 blank, disk 3 FAT12 with a Shift_JIS name in a subdirectory.
std::vector<uint8_t> ThreeDisks(bool loop = false) {
  N88Builder n88(N88Format::D2);
  FsFile game;
  game.name = "GAME";
  game.attributes = 0x80;
  // 600 bytes take three sectors of 256, which is why the listings give 768.
  game.data = Bytes(600, 1);
  n88.AddFile(game);
  // A copy, so CODE has the data and size of GAME; only name, extension and attributes differ.
  FsFile code = game;
  code.name = "CODE";
  code.extension = "BIN";
  code.attributes = 0x01;
  n88.AddFile(code);
  SectorDisk layout = n88.Build();
  // Points the first cluster of GAME at itself in FAT copies 0 to 2, so the copies agree and the
  // chain never ends. This has to happen before ToDisk turns the layout into the disk that goes
  // into the image.
  if (loop)
    for (int copy = 0; copy < 3; ++copy)
      n88.SetFat(layout, copy, n88.ClustersOf(0)[0], n88.ClustersOf(0)[0]);
  Disk first = layout.ToDisk(0x00);
  // The second sector of CODE's first cluster. The tests expect it as R 10 on track 0, the cluster
  // starting at R 9.
  FailSector(first, layout, n88.ClusterSector(n88.ClustersOf(1)[0]) + 1);
  FatBuilder fat(FatFormat::Pc98_2hd);
  const int dir = fat.AddDirectory("DATA");
  FsFile kanji;
  // Two characters of two bytes each; the listings must give them in UTF-8, three bytes each.
  kanji.name = "\x8A\xBF\x8E\x9A";
  kanji.extension = "TXT";
  kanji.data = Bytes(10, 2);
  // `dir` is what AddDirectory returned, and puts the file under DATA.
  kanji.parent = dir;
  fat.AddFile(kanji);
  ImageBuilder image;
  image.AddDisk(first);
  image.AddDisk(SectorDisk(80, 2, 16, 256, 0xE5).ToDisk(0x00));
  image.AddDisk(fat.Build().ToDisk(0x20));
  return image.Build();
}

// Compares the whole listing. The N88-BASIC sizes are whole sectors, while the FAT12 file shows
// its exact 10 bytes. A failed sector is told in the file's state but leaves the status at 0,
// where fsck returns 1 for the same image.
TEST(D88Ls, ListsEachDisksFilesWithTheirStates) {
  TempDir dir;
  ASSERT_TRUE(WriteFile(dir / "three.d88", ThreeDisks()));
  const RunResult ls = RunD88(dir.path(), {"ls", "three.d88"});
  EXPECT_EQ(ls.status, 0) << ls.err;
  EXPECT_EQ(ls.out,
            "disk 1: n88, 2 entries\n"
            "  GAME  768 bytes, basic, attributes 0x80, complete\n"
            "  CODE.BIN  768 bytes, machine, attributes 0x01, failed: track 0 "
            "C 0 H 0 R 10 N 1\n"
            "disk 2: no known file system\n"
            "disk 3: fat12, 2 entries\n"
            "  DATA  1024 bytes, directory, attributes 0x10, complete\n"
            "  DATA/\xE6\xBC\xA2\xE5\xAD\x97.TXT  10 bytes, data, attributes "
            "0x00, complete\n");
}

TEST(D88Ls, JsonGivesTheSameAsObjects) {
  TempDir dir;
  ASSERT_TRUE(WriteFile(dir / "three.d88", ThreeDisks()));
  const RunResult ls = RunD88(dir.path(), {"ls", "--json", "three.d88"});
  // An ASSERT, because the lines below need output that parses.
  ASSERT_EQ(ls.status, 0) << ls.err;
  const std::optional<JsonValue> json = ParseJson(ls.out);
  ASSERT_TRUE(json.has_value()) << ls.out;
  const JsonValue& disks = (*json)["disks"];
  ASSERT_EQ(disks.size(), 3u);
  // JSON counts disks from 0, where the text listing starts at 1.
  EXPECT_EQ(disks[0]["index"].number, 0);
  EXPECT_EQ(disks[0]["fs"].text, "n88");
  // A disk without a file system still has its entry, with a null `fs` and an empty `files`, so
  // places in the array match the disks.
  EXPECT_EQ(disks[1]["fs"].type, JsonValue::Type::Null);
  EXPECT_EQ(disks[1]["files"].size(), 0u);
  const JsonValue& code = disks[0]["files"][1];
  EXPECT_EQ(code["name"].text, "CODE.BIN");
  // The name as stored, in hexadecimal: CODE filled with two spaces to six bytes, then BIN,
  // without the dot shown in `name`.
  EXPECT_EQ(code["name_bytes"].text, "434f4445202042494e");
  EXPECT_EQ(code["size"].number, 768);
  EXPECT_EQ(code["type"].text, "machine");
  EXPECT_EQ(code["attributes"].number, 1);
  EXPECT_EQ(code["state"].text, "failed");
  ASSERT_EQ(code["bad_sectors"].size(), 1u);
  EXPECT_EQ(code["bad_sectors"][0]["track"].number, 0);
  EXPECT_EQ(code["bad_sectors"][0]["r"].number, 10);
  EXPECT_EQ(disks[2]["files"][1]["name"].text,
            "DATA/\xE6\xBC\xA2\xE5\xAD\x97.TXT");
}

// Both images carry the failed sector under CODE.BIN, so sound.d88 gives exactly that one finding
// and status 1.
TEST(D88Fsck, FindsWhatIsWrongInTheFileSystems) {
  TempDir dir;
  ASSERT_TRUE(WriteFile(dir / "sound.d88", ThreeDisks()));
  ASSERT_TRUE(WriteFile(dir / "loop.d88", ThreeDisks(true)));
  const RunResult failed = RunD88(dir.path(), {"fsck", "sound.d88"});
  EXPECT_EQ(failed.status, 1) << failed.err;
  EXPECT_EQ(failed.out,
            "sound.d88: disk 1 (n88): a file on a sector the dump failed or "
            "holds twice, CODE.BIN, cluster 1, track 0 C 0 H 0 R 10 N 1\n");
  // The loop is searched for, since this image has the failed sector as well and other findings
  // may stand beside it.
  const RunResult loop = RunD88(dir.path(), {"fsck", "loop.d88"});
  EXPECT_EQ(loop.status, 1) << loop.err;
  EXPECT_NE(loop.out.find("a loop, GAME, cluster 0"), std::string::npos)
      << loop.out;
}

// fsck on a disk without a known file system must print nothing and return 0, so blank disks don't
// make a check fail.
TEST(D88Fsck, ADiskOfNoneIsNoFinding) {
  TempDir dir;
  ImageBuilder image;
  image.AddDisk(SectorDisk(80, 2, 16, 256, 0xE5).ToDisk(0x00));
  ASSERT_TRUE(WriteFile(dir / "blank.d88", image.Build()));
  const RunResult fsck = RunD88(dir.path(), {"fsck", "blank.d88"});
  EXPECT_EQ(fsck.status, 0) << fsck.err;
  EXPECT_EQ(fsck.out, "");
}

}  // namespace
}  // namespace d88test
