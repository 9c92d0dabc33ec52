// FAT12 read from the builder's disks: each case one disk and what the
// reader must find on it.
#include <gtest/gtest.h>

#include "fs_test_support.h"

namespace d88test {
namespace {

// A file with its archive bit set, as MS-DOS leaves a file it wrote.
FsFile File(const std::string& name, const std::string& extension, size_t size,
            uint32_t seed, int parent = -1) {
  return MakeFile(name, extension, 0x20, size, seed, parent);
}

// Changes to the FAT or the data are made in the layout before this call; failed and doubled
// sectors are made afterwards, in the disk of the result.
Built Finish(const FatBuilder&, const SectorDisk& layout) {
  return Plain(layout, 0x20);
}

struct Case {
  const char* what;
  Built (*build)();
};

const Case Cases[] = {
    {"empty",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       return Finish(fat, fat.Build());
     }},
    {"one file, and one of no bytes",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       FsFile one = File("GAME", "DAT", 3000, 1);
       fat.AddFile(one);
       fat.AddFile(File("EMPTY", "", 0, 2));
       Built built = Finish(fat, fat.Build());
       built.want = {{"GAME.DAT", one.data}, {"EMPTY", {}}};
       return built;
     }},
    {"a fragmented file",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       FsFile file = File("FRAG", "BIN", 3 * 1024 + 10, 3);
       // 3082 bytes need four clusters of 1024. The chain goes 40, 7, 90, 8, so a reader that took
       // the clusters in rising order, or as neighbours, would mix up the data.
       file.clusters = {40, 7, 90, 8};
       fat.AddFile(file);
       Built built = Finish(fat, fat.Build());
       built.want = {{"FRAG.BIN", file.data}};
       return built;
     }},
    {"a deleted entry",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       FsFile gone = File("GONE", "TXT", 500, 4);
       gone.deleted = true;
       fat.AddFile(gone);
       FsFile kept = File("KEPT", "TXT", 700, 5);
       fat.AddFile(kept);
       Built built = Finish(fat, fat.Build());
       // GONE must not be listed, and as no finding is expected either, its clusters must not
       // count as lost.
       built.want = {{"KEPT.TXT", kept.data}};
       return built;
     }},
    {"a full disk",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       // The size fills every cluster to its last byte, so the highest cluster number is used and
       // must not be taken for one past the disk.
       FsFile all =
           File("ALL", "DAT", static_cast<size_t>(fat.Clusters()) * 1024, 6);
       fat.AddFile(all);
       Built built = Finish(fat, fat.Build());
       built.want = {{"ALL.DAT", all.data}};
       return built;
     }},
    {"subdirectories",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       // The number returned is the parent for what goes inside, so a directory has to be added
       // before its contents.
       const int dir = fat.AddDirectory("DIR");
       FsFile inner = File("INNER", "TXT", 2100, 7, dir);
       fat.AddFile(inner);
       const int sub = fat.AddDirectory("SUB", dir);
       FsFile deep = File("DEEP", "BIN", 10, 8, sub);
       fat.AddFile(deep);
       Built built = Finish(fat, fat.Build());
       // Directories are entries themselves, with no data and the directory flag; what they hold
       // is named by its path from the root.
       built.want = {{"DIR", {}, D88_FS_COMPLETE, D88_FS_DIRECTORY},
                     {"DIR/INNER.TXT", inner.data},
                     {"DIR/SUB", {}, D88_FS_COMPLETE, D88_FS_DIRECTORY},
                     {"DIR/SUB/DEEP.BIN", deep.data}};
       return built;
     }},
    {"a Shift_JIS name and a katakana one",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       // The second bytes of these pairs, 0x65, 0x58 and 0x67, lie in the ASCII range, so the name
       // comes out right only when the bytes are read in pairs.
       FsFile kanji = File("\x83\x65\x83\x58\x83\x67", "TXT", 100, 9);
       fat.AddFile(kanji);
       // These characters are one byte each on the disk and three in UTF-8: 0xB6 becomes EF BD B6.
       // The decoded name is thus longer than the 8 and 3 bytes of the entry.
       FsFile kana = File("\xB6\xC5", "\xC3\xB7", 200, 10);
       fat.AddFile(kana);
       Built built = Finish(fat, fat.Build());
       built.want = {
           {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.TXT", kanji.data},
           {"\xEF\xBD\xB6\xEF\xBE\x85.\xEF\xBE\x83\xEF\xBD\xB7", kana.data}};
       return built;
     }},
    {"a file over a failed sector",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       FsFile file = File("BAD", "DAT", 4000, 11);
       fat.AddFile(file);
       SectorDisk layout = fat.Build();
       Built built = Finish(fat, layout);
       // The second cluster holds bytes 1024 to 2047 of the file, so the failure is in its middle.
       // The file is still expected with its data, and its state tells of the failure.
       FailSector(built.disk, layout, fat.ClusterSector(fat.ClustersOf(0)[1]));
       built.want = {{"BAD.DAT", file.data, D88_FS_FAILED}};
       built.findings = {D88_FS_FILE_ON_FAILED_SECTOR};
       return built;
     }},
    {"a sector held twice",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       FsFile file = File("TWICE", "DAT", 2000, 12);
       fat.AddFile(file);
       SectorDisk layout = fat.Build();
       Built built = Finish(fat, layout);
       DoubleSector(built.disk, layout,
                    fat.ClusterSector(fat.ClustersOf(0)[0]));
       built.want = {{"TWICE.DAT", file.data, D88_FS_TWICE}};
       // A doubled sector has a state of its own, D88_FS_TWICE, but shares its finding with a
       // failed one.
       built.findings = {D88_FS_FILE_ON_FAILED_SECTOR};
       return built;
     }},
    {"FAT copies that disagree",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       FsFile file = File("COPY", "DAT", 5000, 13);
       fat.AddFile(file);
       SectorDisk layout = fat.Build();
       // Copy 1 alone is changed, at a cluster the file does not use. No lost cluster is expected,
       // so which clusters are in use is judged without this copy's entry, and the file reads
       // whole.
       fat.SetFat(layout, 1, 300, 0xFFF);
       Built built = Finish(fat, layout);
       built.want = {{"COPY.DAT", file.data}};
       built.findings = {D88_FS_FAT_COPIES_DIFFER};
       return built;
     }},
    {"a loop in a chain",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       FsFile file = File("LOOP", "DAT", 3000, 14);
       fat.AddFile(file);
       SectorDisk layout = fat.Build();
       // 3000 bytes take three clusters, and the third is made to lead back to the first. Both
       // copies are changed alike, or the finding that they differ would come up as well.
       for (int copy = 0; copy < 2; ++copy)
         fat.SetFat(layout, copy, fat.ClustersOf(0)[2], fat.ClustersOf(0)[0]);
       Built built = Finish(fat, layout);
       built.want = {{"LOOP.DAT", {}, D88_FS_BROKEN}};
       built.findings = {D88_FS_CHAIN_LOOP};
       return built;
     }},
    {"a cluster past the disk",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       FsFile file = File("PAST", "DAT", 3000, 15);
       fat.AddFile(file);
       SectorDisk layout = fat.Build();
       // 0xFE0 lies below the values FAT12 reserves for bad clusters and chain ends, so it reads
       // as an ordinary link, to a cluster this disk does not have.
       for (int copy = 0; copy < 2; ++copy)
         fat.SetFat(layout, copy, fat.ClustersOf(0)[1], 0xFE0);
       Built built = Finish(fat, layout);
       built.want = {{"PAST.DAT", {}, D88_FS_BROKEN}};
       // The cluster behind the one that leads away is no file's now.
       built.findings = {D88_FS_CLUSTER_PAST_DISK, D88_FS_CLUSTER_LOST};
       return built;
     }},
    {"a cluster in use that no file holds",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       SectorDisk layout = fat.Build();
       // 0xFFF ends a chain, so cluster 99 is marked as in use while no directory entry leads to
       // it.
       for (int copy = 0; copy < 2; ++copy) fat.SetFat(layout, copy, 99, 0xFFF);
       Built built = Finish(fat, layout);
       built.findings = {D88_FS_CLUSTER_LOST};
       return built;
     }},
    {"two files holding one cluster",
     [] {
       FatBuilder fat(FatFormat::Pc98_2hd);
       FsFile first = File("FIRST", "DAT", 1500, 16);
       fat.AddFile(first);
       // No bytes written: the cluster keeps the first file's.
       FsFile second = File("SECOND", "DAT", 0, 17);
       // 1500 bytes take two clusters, and the second file is made to start at the last of them.
       // As in the CP/M case, the first file stays whole and the later one is broken.
       second.clusters = {fat.ClustersOf(0)[1]};
       fat.AddFile(second);
       Built built = Finish(fat, fat.Build());
       built.want = {{"FIRST.DAT", first.data},
                     {"SECOND.DAT", {}, D88_FS_BROKEN}};
       built.findings = {D88_FS_CLUSTER_SHARED};
       return built;
     }},
    {"a disk of an older DOS, without a parameter block",
     [] {
       // With `false` the disk has no parameter block to state its layout, so the reader must
       // recognise the format without one.
       FatBuilder fat(FatFormat::Pc98_2hd, false);
       FsFile file = File("OLD", "COM", 1800, 18);
       fat.AddFile(file);
       Built built = Finish(fat, fat.Build());
       built.want = {{"OLD.COM", file.data}};
       return built;
     }},
};

class Fat12Case : public testing::TestWithParam<Case> {};

TEST_P(Fat12Case, ReadsWhatTheBuilderWrote) {
  ExpectRead(GetParam().build(), D88_FS_FAT12);
}

INSTANTIATE_TEST_SUITE_P(Disks, Fat12Case, testing::ValuesIn(Cases),
                         CaseName());

// Every standard format, with a file over several clusters and one in a
// subdirectory.
class Fat12Format : public testing::TestWithParam<FatFormat> {};

TEST_P(Fat12Format, ReadsEachFormat) {
  FatBuilder fat(GetParam());
  FsFile file = File("BIG", "DAT", 5000, 20);
  fat.AddFile(file);
  const int dir = fat.AddDirectory("D");
  FsFile inner = File("IN", "TXT", 1, 21, dir);
  fat.AddFile(inner);
  Built built = Finish(fat, fat.Build());
  // The last path is in lower case although the entries are stored in capitals, so directories and
  // files must both be found whatever the case.
  built.want = {{"BIG.DAT", file.data},
                {"D", {}, D88_FS_COMPLETE, D88_FS_DIRECTORY},
                {"d/in.txt", inner.data}};
  ExpectRead(built, D88_FS_FAT12);
}

INSTANTIATE_TEST_SUITE_P(Formats, Fat12Format,
                         testing::Values(FatFormat::Pc98_2hd, FatFormat::Hd144,
                                         FatFormat::Hd12, FatFormat::Dd720,
                                         FatFormat::Dd640));

TEST(Fat12, KeepsTheEntryFields) {
  FatBuilder fat(FatFormat::Hd144);
  FsFile file = File("READ", "ME", 10, 22);
  // Replaces the archive bit that File() sets, so the stored byte is exactly 0x07.
  file.attributes = 0x01 | 0x02 | 0x04;
  fat.AddFile(file);
  OpenedDisk opened(Finish(fat, fat.Build()).disk);
  // The raw name is 8 bytes and 3 bytes, filled with spaces and without a dot; the dot belongs to
  // the name used for the search.
  const d88_fs_entry entry = opened.At("READ.ME");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.name_bytes),
                        static_cast<size_t>(entry.name_length)),
            "READ    ME ");
  EXPECT_EQ(entry.stored, 0x07);
  EXPECT_EQ(entry.flags, D88_FS_READ_ONLY | D88_FS_HIDDEN | D88_FS_SYSTEM);
  EXPECT_EQ(entry.size_stored, 1);
  ExpectDate(entry, 2027, 1, 4, 12, 34);
  // FAT keeps seconds in steps of two, so an even number such as 56 comes back exactly.
  EXPECT_EQ(entry.second, 56);
  // FAT has no user numbers, which -1 stands for; for the parent, -1 means the root.
  EXPECT_EQ(entry.user, -1);
  EXPECT_EQ(entry.parent, -1);
  EXPECT_EQ(entry.has_addresses, 0);
}

TEST(Fat12, ReportsTheFailedSectorOfARead) {
  FatBuilder fat(FatFormat::Pc98_2hd);
  fat.AddFile(File("BAD", "DAT", 4000, 11));
  SectorDisk layout = fat.Build();
  Built built = Finish(fat, layout);
  const int logical = fat.ClusterSector(fat.ClustersOf(0)[2]);
  FailSector(built.disk, layout, logical);
  OpenedDisk opened(built.disk);
  const d88_fs_entry entry = opened.At("BAD.DAT");
  // Stops the test if the list is not of one sector, since the lines below look into its first
  // item.
  ASSERT_EQ(entry.bad_count, 1);
  EXPECT_EQ(entry.bad[0].track, layout.TrackOf(logical));
  EXPECT_EQ(entry.bad[0].r, layout.ROf(logical));
  // N 3 is 128 << 3 = 1024 bytes, so on this format a cluster is a single sector.
  EXPECT_EQ(entry.bad[0].n, 3);
  // The entry above named the bad sector without the caller reading the file; the report describes
  // a read, so one is made first.
  opened.Read("BAD.DAT");
  d88_report report;
  ASSERT_EQ(d88_last_report(opened.image, &report), 1);
  EXPECT_EQ(report.failed_track, layout.TrackOf(logical));
  EXPECT_EQ(report.failed_sector, layout.ROf(logical));
  // The sector failed but is there once, so no doubled one is reported.
  EXPECT_EQ(report.duplicate_track, -1);
}

}  // namespace
}  // namespace d88test
