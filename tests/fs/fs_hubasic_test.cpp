// Hu-BASIC read from the builder's disks, on each of its geometries.
#include <gtest/gtest.h>

#include <utility>

#include "fs_test_support.h"

namespace d88test {
namespace {

// Checks libd88's reading of Hu-BASIC disks in 2D, 2DD and 2HD, both sound and deliberately
// damaged. The rows of Cases fill a builder and state the paths, bytes, types, states and findings
// that ExpectRead compares with the disk. Binary and BASIC saves must come back at their exact
// length, ASCII saves as whole sectors, so just the latter go through Sectors. One more test
// checks the addresses, flags and date of a single entry.
constexpr uint8_t Binary = 0x01, Basic = 0x02, Ascii = 0x04;

// A parent of -1 puts the file in the root; otherwise it is the number that AddDirectory returned.
FsFile File(const std::string& name, const std::string& extension, uint8_t mode,
            size_t size, uint32_t seed, int parent = -1) {
  return MakeFile(name, extension, mode, size, seed, parent);
}

// An ASCII save keeps no byte count: its bytes are its whole sectors.
std::vector<uint8_t> Sectors(std::vector<uint8_t> data) {
  // A text of 700 bytes takes three sectors, so 768 bytes are expected, the last 68 of them zero.
  return Padded(std::move(data), 256, 0x00);
}

using Case = FormatCase<HuFormat>;

const Case Cases[] = {
    {"empty", HuFormat::D2,
     [](HuFormat f) { return Plain(HuBuilder(f).Build()); }},
    {"binary, BASIC and ASCII saves", HuFormat::D2,
     [](HuFormat f) {
       HuBuilder hu(f);
       // The extensions are in mixed case and are expected back that way, so the reader must not
       // fold case in the names it gives.
       FsFile code = File("LOADER", "Bin", Binary, 5000, 1);
       FsFile basic = File("GAME", "Bas", Basic, 3000, 2);
       FsFile text = File("NOTE", "Asc", Ascii, 700, 3);
       hu.AddFile(code);
       hu.AddFile(basic);
       hu.AddFile(text);
       Built built = Plain(hu.Build());
       built.want = {{"LOADER.Bin", code.data, 0, D88_FS_MACHINE},
                     {"GAME.Bas", basic.data, 0, D88_FS_BASIC},
                     {"NOTE.Asc", Sectors(text.data), 0, D88_FS_TEXT}};
       return built;
     }},
    {"a fragmented file", HuFormat::D2,
     [](HuFormat f) {
       HuBuilder hu(f);
       FsFile file = File("FRAG", "", Binary, 9000, 4);
       // Three clusters of 4096 hold 12288 bytes, enough for 9000 where two would hold 8192. The
       // last is used in part, and the stored byte count decides where the file ends.
       file.clusters = {40, 5, 70};
       hu.AddFile(file);
       Built built = Plain(hu.Build());
       built.want = {{"FRAG", file.data, 0, D88_FS_MACHINE}};
       return built;
     }},
    {"a deleted entry", HuFormat::D2,
     [](HuFormat f) {
       HuBuilder hu(f);
       // The deleted entry comes first, so a reader that took it for the end of the directory
       // would miss KEPT.
       FsFile gone = File("GONE", "", Binary, 10, 5);
       gone.deleted = true;
       hu.AddFile(gone);
       FsFile kept = File("KEPT", "", Binary, 10, 6);
       hu.AddFile(kept);
       Built built = Plain(hu.Build());
       built.want = {{"KEPT", kept.data, 0, D88_FS_MACHINE}};
       return built;
     }},
    {"a full disk", HuFormat::D2,
     [](HuFormat f) {
       HuBuilder hu(f);
       // Two clusters are left out of the size because files cannot have them. As an ASCII save
       // the file has no byte count, so its length has to come from the chain alone.
       FsFile all = File("ALL", "", Ascii,
                         static_cast<size_t>(hu.Clusters() - 2) * 4096, 7);
       hu.AddFile(all);
       Built built = Plain(hu.Build());
       built.want = {{"ALL", all.data, 0, D88_FS_TEXT}};
       return built;
     }},
    {"a subdirectory", HuFormat::D2,
     [](HuFormat f) {
       HuBuilder hu(f);
       // The directory must be added before its file, which needs the returned number as parent.
       // The directory itself is also listed, with no bytes.
       const int dir = hu.AddDirectory("DIR");
       FsFile inner = File("INNER", "", Binary, 300, 8, dir);
       hu.AddFile(inner);
       Built built = Plain(hu.Build());
       built.want = {{"DIR", {}, 0, D88_FS_DIRECTORY},
                     {"DIR/INNER", inner.data, 0, D88_FS_MACHINE}};
       return built;
     }},
    {"a katakana name, ¥ and ‾", HuFormat::D2,
     [](HuFormat f) {
       HuBuilder hu(f);
       // Bytes 0x5C and 0x7E are not backslash and tilde in this character set: they decode to
       // U+00A5 and U+203E. The katakana bytes become U+FF76 and U+FF85, so each of these four
       // bytes turns into two or three of UTF-8.
       FsFile kana = File("\xB6\xC5\x5C\x7E", "", Binary, 10, 9);
       hu.AddFile(kana);
       Built built = Plain(hu.Build());
       built.want = {{"\xEF\xBD\xB6\xEF\xBE\x85\xC2\xA5\xE2\x80\xBE", kana.data,
                      0, D88_FS_MACHINE}};
       return built;
     }},
    {"a file over a failed sector", HuFormat::D2,
     [](HuFormat f) {
       HuBuilder hu(f);
       FsFile file = File("BAD", "", Binary, 5000, 10);
       hu.AddFile(file);
       SectorDisk layout = hu.Build();
       Built built = Plain(layout);
       // The second cluster holds the last 904 of the 5000 bytes. The failure must not shorten the
       // file: its full data is still wanted.
       FailSector(built.disk, layout, hu.ClusterSector(hu.ClustersOf(0)[1]));
       built.want = {{"BAD", file.data, D88_FS_FAILED, D88_FS_MACHINE}};
       built.findings = {D88_FS_FILE_ON_FAILED_SECTOR};
       return built;
     }},
    {"a loop in a chain", HuFormat::D2,
     [](HuFormat f) {
       HuBuilder hu(f);
       FsFile file = File("LOOP", "", Binary, 9000, 11);
       hu.AddFile(file);
       SectorDisk layout = hu.Build();
       // 9000 bytes make a chain of three, and the last link is turned back to the first, so a
       // reader that does not watch for repeats would never finish.
       hu.SetFat(layout, hu.ClustersOf(0)[2], hu.ClustersOf(0)[0]);
       Built built = Plain(layout);
       built.want = {{"LOOP", {}, D88_FS_BROKEN, D88_FS_MACHINE}};
       built.findings = {D88_FS_CHAIN_LOOP};
       return built;
     }},
    {"a cluster past the disk", HuFormat::D2,
     [](HuFormat f) {
       HuBuilder hu(f);
       FsFile file = File("PAST", "", Binary, 300, 12);
       hu.AddFile(file);
       SectorDisk layout = hu.Build();
       // 0x7F is cluster 127, the highest number that fits in seven bits, and lies past the end of
       // a 2D disk.
       hu.SetFat(layout, hu.ClustersOf(0)[0], 0x7F);
       Built built = Plain(layout);
       built.want = {{"PAST", {}, D88_FS_BROKEN, D88_FS_MACHINE}};
       built.findings = {D88_FS_CLUSTER_PAST_DISK};
       return built;
     }},
    {"2DD, past 128 clusters", HuFormat::Dd,
     [](HuFormat f) {
       HuBuilder hu(f);
       FsFile file = File("WIDE", "", Binary, 20000, 13);
       // Five clusters hold 20480 bytes, just enough for 20000. The links cross 128 in both
       // directions: 120 to 130, 159 to 2, then 2 to 140.
       file.clusters = {120, 130, 159, 2, 140};
       hu.AddFile(file);
       Built built = Plain(hu.Build());
       built.want = {{"WIDE", file.data, 0, D88_FS_MACHINE}};
       return built;
     }},
    {"2HD, past 128 clusters", HuFormat::Hd,
     [](HuFormat f) {
       HuBuilder hu(f);
       FsFile file = File("HIGH", "", Basic, 30000, 14);
       // 127, 128 and 129 follow each other to test the step at which a cluster number outgrows
       // seven bits; 129 to 4 goes back below it. Eight clusters are needed, as seven hold only
       // 28672 of the 30000 bytes.
       file.clusters = {3, 200, 249, 127, 128, 129, 4, 5};
       hu.AddFile(file);
       Built built = Plain(hu.Build());
       built.want = {{"HIGH", file.data, 0, D88_FS_BASIC}};
       return built;
     }},
};

class HuBasicCase : public testing::TestWithParam<Case> {};

TEST_P(HuBasicCase, ReadsWhatTheBuilderWrote) {
  ExpectRead(GetParam().build(GetParam().format), D88_FS_HUBASIC);
}

INSTANTIATE_TEST_SUITE_P(Disks, HuBasicCase, testing::ValuesIn(Cases),
                         CaseName());

TEST(HuBasic, KeepsAddressesAndDate) {
  HuBuilder hu(HuFormat::D2);
  // The two bits added to Binary make the mode 0x51, which must be kept whole in stored while the
  // bits also show up as the read-only and hidden flags.
  FsFile file = File("PROG", "", Binary | 0x40 | 0x10, 100, 1);
  file.loadAddress = 0x3000;
  // The two addresses differ, so swapping them would fail the test.
  file.execAddress = 0x3010;
  hu.AddFile(file);
  OpenedDisk opened(hu.Build().ToDisk(0x00));
  const d88_fs_entry entry = opened.At("PROG");
  EXPECT_EQ(entry.has_addresses, 1);
  EXPECT_EQ(entry.load_address, 0x3000u);
  EXPECT_EQ(entry.exec_address, 0x3010u);
  EXPECT_EQ(entry.flags, D88_FS_READ_ONLY | D88_FS_HIDDEN);
  EXPECT_EQ(entry.stored, 0x51);
  // Here the value 1 says that the entry has a byte count, as a binary save does.
  EXPECT_EQ(entry.size_stored, 1);
  // The test sets no date itself; this is the one the builder's entries carry.
  ExpectDate(entry, 2027, 1, 4, 12, 34);
  EXPECT_EQ(entry.name_length, 16);
}

}  // namespace
}  // namespace d88test
