// F-BASIC read from the builder's disks, 2D and 2DD.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "fs_test_support.h"

namespace d88test {
namespace {

// Builds F-BASIC disks, damages some of them on purpose, and checks that libd88 reports the
// expected files, states and findings. A row of Cases pairs a geometry with a function that fills
// a builder, turns its layout into a disk and lists what the reader should find; the parameterized
// test runs that function and passes the result to ExpectRead. Chains are damaged in the layout
// before Plain makes the disk, a failed sector is set in the disk afterwards. A separate test
// checks the type bytes kept for one entry.
constexpr uint8_t Basic = 0x00, Data = 0x01, Machine = 0x02, Ascii = 0x80;

FsFile File(const std::string& name, uint8_t type, size_t size, uint32_t seed) {
  return MakeFile(name, "", type, size, seed);
}

// F-BASIC keeps no byte count: a file's bytes are its whole sectors, the
// rest of the last one as the format left it.
std::vector<uint8_t> Sectors(std::vector<uint8_t> data) {
  // The expected content can be longer than what was put in: 100 bytes come back as one sector of
  // 256.
  return Padded(std::move(data), 256, 0xE5, true);
}

using Case = FormatCase<FBasicFormat>;

const Case Cases[] = {
    {"empty", FBasicFormat::D2,
     [](FBasicFormat f) { return Plain(FBasicBuilder(f).Build()); }},
    {"each type", FBasicFormat::D2,
     [](FBasicFormat f) {
       FBasicBuilder fm(f);
       FsFile basic = File("GAME", Basic, 3000, 1);
       // The Ascii bit outranks the type: this BASIC file is expected as text.
       FsFile text = File("LIST", Basic | Ascii, 500, 2);
       FsFile data = File("SCORES", Data, 100, 3);
       FsFile code = File("LOADER", Machine, 4096, 4);
       for (const FsFile& file : {basic, text, data, code}) fm.AddFile(file);
       Built built = Plain(fm.Build());
       built.want = {{"GAME", Sectors(basic.data), 0, D88_FS_BASIC},
                     {"LIST", Sectors(text.data), 0, D88_FS_TEXT},
                     {"SCORES", Sectors(data.data), 0, D88_FS_DATA},
                     {"LOADER", Sectors(code.data), 0, D88_FS_MACHINE}};
       return built;
     }},
    {"a fragmented file and a deleted one", FBasicFormat::D2,
     [](FBasicFormat f) {
       FBasicBuilder fm(f);
       // The deleted entry goes in ahead of the live one and is missing from the wanted list, so
       // the reader has to pass over it and carry on.
       FsFile gone = File("GONE", Machine, 100, 5);
       gone.deleted = true;
       fm.AddFile(gone);
       FsFile frag = File("FRAG", Machine, 5000, 6);
       // 5000 bytes need three clusters of 2048 (two hold 4096, three 6144). The numbers go down
       // and then up, so only following the FAT gives the bytes in order.
       frag.clusters = {100, 7, 151};
       fm.AddFile(frag);
       Built built = Plain(fm.Build());
       built.want = {{"FRAG", Sectors(frag.data), 0, D88_FS_MACHINE}};
       return built;
     }},
    {"a full disk", FBasicFormat::D2,
     [](FBasicFormat f) {
       FBasicBuilder fm(f);
       // The size is a whole number of sectors, so the wanted bytes are the data itself, without
       // padding.
       FsFile all =
           File("ALL", Machine, static_cast<size_t>(fm.Clusters()) * 2048, 7);
       fm.AddFile(all);
       Built built = Plain(fm.Build());
       built.want = {{"ALL", all.data, 0, D88_FS_MACHINE}};
       return built;
     }},
    {"a katakana name", FBasicFormat::D2,
     [](FBasicFormat f) {
       FBasicBuilder fm(f);
       FsFile kana = File("\xB6\xC5", Machine, 10, 8);
       fm.AddFile(kana);
       Built built = Plain(fm.Build());
       built.want = {
           {"\xEF\xBD\xB6\xEF\xBE\x85", Sectors(kana.data), 0, D88_FS_MACHINE}};
       return built;
     }},
    {"a file over a failed sector", FBasicFormat::D2,
     [](FBasicFormat f) {
       FBasicBuilder fm(f);
       FsFile file = File("BAD", Machine, 3000, 9);
       fm.AddFile(file);
       SectorDisk layout = fm.Build();
       Built built = Plain(layout);
       // 3000 bytes leave 952 for the second cluster, so the failure falls on a cluster the file
       // needs. All the bytes are still expected, with the state telling of the failure.
       FailSector(built.disk, layout, fm.ClusterSector(fm.ClustersOf(0)[1]));
       built.want = {
           {"BAD", Sectors(file.data), D88_FS_FAILED, D88_FS_MACHINE}};
       built.findings = {D88_FS_FILE_ON_FAILED_SECTOR};
       return built;
     }},
    {"a loop in a chain", FBasicFormat::D2,
     [](FBasicFormat f) {
       FBasicBuilder fm(f);
       FsFile file = File("LOOP", Machine, 5000, 10);
       fm.AddFile(file);
       SectorDisk layout = fm.Build();
       // The third and last cluster now leads back to the first. A broken chain is expected to
       // give no bytes at all, not the part before the fault.
       fm.SetFat(layout, fm.ClustersOf(0)[2], fm.ClustersOf(0)[0]);
       Built built = Plain(layout);
       built.want = {{"LOOP", {}, D88_FS_BROKEN, D88_FS_MACHINE}};
       built.findings = {D88_FS_CHAIN_LOOP};
       return built;
     }},
    {"a cluster past the disk", FBasicFormat::D2,
     [](FBasicFormat f) {
       FBasicBuilder fm(f);
       FsFile file = File("PAST", Machine, 300, 11);
       fm.AddFile(file);
       SectorDisk layout = fm.Build();
       // The file's only cluster now names 0xA0, cluster 160, as its next, which a 2D disk does
       // not have.
       fm.SetFat(layout, fm.ClustersOf(0)[0], 0xA0);
       Built built = Plain(layout);
       built.want = {{"PAST", {}, D88_FS_BROKEN, D88_FS_MACHINE}};
       built.findings = {D88_FS_CLUSTER_PAST_DISK};
       return built;
     }},
    {"2DD", FBasicFormat::Dd,
     [](FBasicFormat f) {
       FBasicBuilder fm(f);
       FsFile file = File("WIDE", Basic, 9000, 12);
       // Three clusters for 9000 bytes show that a 2DD cluster is larger than the 2048 bytes of
       // 2D, three of which hold 6144. Cluster 0 is in the chain because it is an ordinary number
       // here.
       file.clusters = {155, 0, 80};
       fm.AddFile(file);
       Built built = Plain(fm.Build());
       built.want = {{"WIDE", Sectors(file.data), 0, D88_FS_BASIC}};
       return built;
     }},
};

// GoogleTest wants one fixture class per suite name in a program, so this name must differ from
// those of the other formats' tests, even inside an unnamed namespace.
class FBasicCase : public testing::TestWithParam<Case> {};

TEST_P(FBasicCase, ReadsWhatTheBuilderWrote) {
  ExpectRead(GetParam().build(GetParam().format), D88_FS_FBASIC);
}

INSTANTIATE_TEST_SUITE_P(Disks, FBasicCase, testing::ValuesIn(Cases),
                         CaseName());

TEST(FBasic, KeepsTheTypeBytes) {
  FBasicBuilder fm(FBasicFormat::D2);
  // Data | Ascii is 0x81 for the builder, but the entry gives it back as two bytes: 0x01 for the
  // type and 0xFF for the ASCII mark.
  fm.AddFile(File("TEXT", Data | Ascii, 10, 1));
  OpenedDisk opened(fm.Build().ToDisk(0x00));
  // The lower-case name has to find TEXT, so this also checks that lookup ignores case.
  const d88_fs_entry entry = opened.At("text");
  EXPECT_EQ(entry.type, D88_FS_TEXT);
  EXPECT_EQ(entry.stored, 0x01);
  EXPECT_EQ(entry.stored2, 0xFF);
  // The length is that of the whole name field, not of the four letters in it.
  EXPECT_EQ(entry.name_length, 8);
  EXPECT_EQ(entry.size_stored, 0);
}

}  // namespace
}  // namespace d88test
