// N88-BASIC read from the builder's disks, on each of its geometries.
#include <gtest/gtest.h>

#include <utility>

#include "fs_test_support.h"

namespace d88test {
namespace {

// Checks how libd88 reads N88-BASIC disks in 1D, 2D, 2DD and 2HD, including disks with damaged
// chains, a failed sector or FAT copies that differ. A row of Cases fills a builder, takes its
// layout and has Plain make the disk, then lists the expected files and findings for ExpectRead.
// Changes to the FAT or the track spacing go into the layout before Plain, while a failed sector
// is marked on the finished disk. The FAT is kept in three copies, and a test that changes it must
// choose which of them to touch.
FsFile File(const std::string& name, const std::string& extension,
            uint8_t attributes, size_t size, uint32_t seed) {
  return MakeFile(name, extension, attributes, size, seed);
}

// N88-BASIC keeps no byte count: a file's bytes are its whole sectors.
std::vector<uint8_t> Sectors(std::vector<uint8_t> data) {
  // The padding byte is 0xFF here, so a text of 100 bytes is expected as a full sector of 256.
  return Padded(std::move(data), 256, 0xFF, true);
}

using Case = FormatCase<N88Format>;

// The qualified call goes to the shared helper, which works from the layout alone. Whatever a case
// changes in the layout must therefore be done before this call.
Built Plain(N88Builder&, const SectorDisk& layout) {
  return d88test::Plain(layout);
}

const Case Cases[] = {
    {"empty", N88Format::D2,
     [](N88Format f) {
       N88Builder n88(f);
       return Plain(n88, n88.Build());
     }},
    {"a BASIC program, a text and machine code", N88Format::D2,
     [](N88Format f) {
       N88Builder n88(f);
       // The attribute byte decides the type: 0x80 gives BASIC, 0x00 text and 0x01 machine code.
       // The extension has no say, as GAME has none and is still BASIC.
       FsFile basic = File("GAME", "", 0x80, 3000, 1);
       FsFile text = File("README", "TXT", 0x00, 100, 2);
       FsFile code = File("LOADER", "BIN", 0x01, 5000, 3);
       n88.AddFile(basic);
       n88.AddFile(text);
       n88.AddFile(code);
       Built built = Plain(n88, n88.Build());
       built.want = {{"GAME", Sectors(basic.data), 0, D88_FS_BASIC},
                     {"README.TXT", Sectors(text.data), 0, D88_FS_TEXT},
                     {"LOADER.BIN", Sectors(code.data), 0, D88_FS_MACHINE}};
       return built;
     }},
    {"a fragmented file, the IPL cluster reserved", N88Format::D2,
     [](N88Format f) {
       N88Builder n88(f);
       // The cluster is reserved before the file is added, and it must not show up as a file or as
       // a finding.
       n88.ReserveIpl();
       FsFile file = File("FRAG", "", 0x01, 6000, 4);
       // 6000 bytes need three clusters of 2048, which hold 6144. The order 50, 3, 100 makes sure
       // that the chain is followed and not the cluster numbers.
       file.clusters = {50, 3, 100};
       n88.AddFile(file);
       Built built = Plain(n88, n88.Build());
       built.want = {{"FRAG", Sectors(file.data), 0, D88_FS_MACHINE}};
       return built;
     }},
    {"a deleted entry", N88Format::D2,
     [](N88Format f) {
       N88Builder n88(f);
       FsFile gone = File("GONE", "", 0x00, 10, 5);
       // Only KEPT is wanted: the deleted entry ahead of it must neither be listed nor end the
       // search.
       gone.deleted = true;
       n88.AddFile(gone);
       FsFile kept = File("KEPT", "", 0x00, 10, 6);
       n88.AddFile(kept);
       Built built = Plain(n88, n88.Build());
       built.want = {{"KEPT", Sectors(kept.data), 0, D88_FS_TEXT}};
       return built;
     }},
    {"a full disk", N88Format::D2,
     [](N88Format f) {
       N88Builder n88(f);
       // Every cluster but the system track's two.
       FsFile all = File("ALL", "", 0x01,
                         static_cast<size_t>(n88.Clusters() - 2) * 2048, 7);
       // No cluster is left free. The size is a multiple of the sector's 256 bytes, so the data is
       // wanted as it is.
       n88.AddFile(all);
       Built built = Plain(n88, n88.Build());
       built.want = {{"ALL", all.data, 0, D88_FS_MACHINE}};
       return built;
     }},
    {"a Shift_JIS name and a katakana one", N88Format::D2,
     [](N88Format f) {
       N88Builder n88(f);
       // The four bytes are two double-byte characters and become two kanji in UTF-8, where the
       // next name has single-byte katakana. A reader that decoded byte by byte would get the
       // first name wrong.
       FsFile kanji = File("\x8A\xBF\x8E\x9A", "", 0x00, 10, 8);
       // The extension is katakana too and is decoded by itself, with the dot put between the two
       // parts.
       FsFile kana = File("\xB6\xC5", "\xC3", 0x00, 10, 9);
       n88.AddFile(kanji);
       n88.AddFile(kana);
       Built built = Plain(n88, n88.Build());
       built.want = {
           {"\xE6\xBC\xA2\xE5\xAD\x97", Sectors(kanji.data), 0, D88_FS_TEXT},
           {"\xEF\xBD\xB6\xEF\xBE\x85.\xEF\xBE\x83", Sectors(kana.data), 0,
            D88_FS_TEXT}};
       return built;
     }},
    {"a file over a failed sector", N88Format::D2,
     [](N88Format f) {
       N88Builder n88(f);
       FsFile file = File("BAD", "", 0x01, 3000, 10);
       n88.AddFile(file);
       SectorDisk layout = n88.Build();
       Built built = Plain(n88, layout);
       // ClustersOf(0) is the chain of the first file added, and its second cluster holds the last
       // 952 of the 3000 bytes. The layout is needed again to find that sector on the disk.
       FailSector(built.disk, layout, n88.ClusterSector(n88.ClustersOf(0)[1]));
       built.want = {
           {"BAD", Sectors(file.data), D88_FS_FAILED, D88_FS_MACHINE}};
       built.findings = {D88_FS_FILE_ON_FAILED_SECTOR};
       return built;
     }},
    {"FAT copies that disagree", N88Format::D2,
     [](N88Format f) {
       N88Builder n88(f);
       FsFile file = File("COPY", "", 0x01, 300, 11);
       n88.AddFile(file);
       SectorDisk layout = n88.Build();
       // Only the last of the copies, numbered from 0, is changed, and at cluster 120, away from
       // the file. The file must still read as complete, with the difference reported as a finding
       // on the disk.
       n88.SetFat(layout, 2, 120, 0xC1);
       Built built = Plain(n88, layout);
       built.want = {{"COPY", Sectors(file.data), 0, D88_FS_MACHINE}};
       built.findings = {D88_FS_FAT_COPIES_DIFFER};
       return built;
     }},
    {"a loop in a chain", N88Format::D2,
     [](N88Format f) {
       N88Builder n88(f);
       FsFile file = File("LOOP", "", 0x01, 5000, 12);
       n88.AddFile(file);
       SectorDisk layout = n88.Build();
       // All three copies get the same change, as otherwise the finding about differing copies
       // would join the one wanted here. The third cluster leads back to the second, so the loop
       // does not pass through the first, and checking only for a return to the start would miss
       // it.
       for (int copy = 0; copy < 3; ++copy)
         n88.SetFat(layout, copy, n88.ClustersOf(0)[2], n88.ClustersOf(0)[1]);
       Built built = Plain(n88, layout);
       built.want = {{"LOOP", {}, D88_FS_BROKEN, D88_FS_MACHINE}};
       built.findings = {D88_FS_CHAIN_LOOP};
       return built;
     }},
    {"a cluster past the disk", N88Format::D2,
     [](N88Format f) {
       N88Builder n88(f);
       FsFile file = File("PAST", "", 0x01, 300, 13);
       n88.AddFile(file);
       SectorDisk layout = n88.Build();
       // The link is changed alike in each copy, to 0xB0, cluster 176, which is past the end of a
       // 2D disk.
       for (int copy = 0; copy < 3; ++copy)
         n88.SetFat(layout, copy, n88.ClustersOf(0)[0], 0xB0);
       Built built = Plain(n88, layout);
       built.want = {{"PAST", {}, D88_FS_BROKEN, D88_FS_MACHINE}};
       built.findings = {D88_FS_CLUSTER_PAST_DISK};
       return built;
     }},
    {"1D", N88Format::D1,
     [](N88Format f) {
       N88Builder n88(f);
       FsFile file = File("ONE", "", 0x80, 4000, 14);
       n88.AddFile(file);
       Built built = Plain(n88, n88.Build());
       built.want = {{"ONE", Sectors(file.data), 0, D88_FS_BASIC}};
       return built;
     }},
    {"1D at every other track", N88Format::D1,
     [](N88Format f) {
       N88Builder n88(f);
       FsFile file = File("ONE", "", 0x80, 4000, 15);
       n88.AddFile(file);
       SectorDisk layout = n88.Build();
       // Single-sided tracks are placed in every other track slot of the disk. The sectors'
       // content stays as built, so the file must read just as in the case before.
       layout.trackStride = 2;
       Built built = Plain(n88, layout);
       built.want = {{"ONE", Sectors(file.data), 0, D88_FS_BASIC}};
       return built;
     }},
    {"2DD", N88Format::Dd,
     [](N88Format f) {
       N88Builder n88(f);
       // 9000 bytes do not fill their last sector: 35 sectors hold 8960, so a 36th is needed and
       // the padding is checked here as well.
       FsFile file = File("TWO", "", 0x01, 9000, 16);
       n88.AddFile(file);
       Built built = Plain(n88, n88.Build());
       built.want = {{"TWO", Sectors(file.data), 0, D88_FS_MACHINE}};
       return built;
     }},
    {"2HD", N88Format::Hd,
     [](N88Format f) {
       N88Builder n88(f);
       FsFile file = File("HIGH", "BAS", 0x80, 20000, 17);
       n88.AddFile(file);
       Built built = Plain(n88, n88.Build());
       built.want = {{"HIGH.BAS", Sectors(file.data), 0, D88_FS_BASIC}};
       return built;
     }},
};

// Each row becomes a test of its own with a fresh builder and disk, so damage done in one case
// cannot reach another.
class N88Case : public testing::TestWithParam<Case> {};

TEST_P(N88Case, ReadsWhatTheBuilderWrote) {
  // The row's function runs here, when the test does, and gets the format from the same row, so
  // the two cannot disagree.
  ExpectRead(GetParam().build(GetParam().format), D88_FS_N88);
}

INSTANTIATE_TEST_SUITE_P(Disks, N88Case, testing::ValuesIn(Cases), CaseName());

TEST(N88, KeepsTheAttributes) {
  N88Builder n88(N88Format::D2);
  // The three bits add up to 0xB0. The two lower ones must come back as flags, and the byte itself
  // must be kept unchanged in stored.
  n88.AddFile(File("PROT", "", 0x80 | 0x10 | 0x20, 10, 1));
  SectorDisk layout = n88.Build();
  OpenedDisk opened(layout.ToDisk(0x00));
  const d88_fs_entry entry = opened.At("PROT");
  EXPECT_EQ(entry.stored, 0xB0);
  EXPECT_EQ(entry.flags, D88_FS_READ_ONLY | D88_FS_PROTECTED);
  EXPECT_EQ(entry.size_stored, 0);
  EXPECT_EQ(entry.name_length, 9);
  // The length is given because the name is a field of 9 bytes filled up with spaces, six for the
  // name and three for the extension, not a string to be read up to a zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.name_bytes), 9),
            "PROT     ");
}

}  // namespace
}  // namespace d88test
