// CP/M read from the builder's disks, with each machine's disk parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "fs_test_support.h"

namespace d88test {
namespace {

// A file of user `user` (FsFile's parent field on CP/M).
FsFile File(const std::string& name, const std::string& extension, size_t size,
            uint32_t seed, int user = 0) {
  return MakeFile(name, extension, 0x00, size, seed, user);
}

// CP/M counts records of 128 bytes: the rest of the last one is as the
// format left it.
std::vector<uint8_t> Records(std::vector<uint8_t> data) {
  // A file of 300 bytes takes three records, 384 bytes, so the reader is expected to give 84 bytes
  // of 0xE5 after the data. A size that is already a multiple of 128 gains nothing.
  return Padded(std::move(data), 128, 0xE5);
}

using Case = FormatCase<CpmFormat>;

// Takes the format as an argument so that one set of files serves the four machines in the table
// below.
Built Several(CpmFormat f) {
  CpmBuilder cpm(f);
  FsFile small = File("PIP", "COM", 300, 1);
  // 100,000 bytes fill 782 records. In blocks of 2048 bytes that is 49 blocks, more than the 16
  // block numbers that one CP/M directory entry can hold, so the reader must put several entries
  // together.
  FsFile big = File("BIG", "DAT", 100000, 2);
  FsFile empty = File("EMPTY", "", 0, 3);
  cpm.AddFile(small);
  cpm.AddFile(big);
  cpm.AddFile(empty);
  Built built = Plain(cpm.Build());
  built.want = {{"PIP.COM", Records(small.data)},
                {"BIG.DAT", Records(big.data)},
                {"EMPTY", {}}};
  return built;
}

const Case Cases[] = {
    {"PC-8801 2D", CpmFormat::Pc88_2d, Several},
    {"X1 2D", CpmFormat::X1_2d, Several},
    {"MZ-2500 2DD", CpmFormat::Mz2500_2dd, Several},
    {"PC-9801 2HD", CpmFormat::Pc98_2hd, Several},
    {"a fragmented file and a deleted one", CpmFormat::Pc88_2d,
     [](CpmFormat f) {
       CpmBuilder cpm(f);
       FsFile gone = File("GONE", "TXT", 100, 4);
       // The mark is set before AddFile, which takes the file as it is then. The name is left out
       // of `want`, so the reader must pass over it.
       gone.deleted = true;
       cpm.AddFile(gone);
       FsFile frag = File("FRAG", "BIN", 7000, 5);
       // 7000 bytes need four blocks of 2048. Their numbers go up and down, so the data comes out
       // right only if the blocks are read in the order listed.
       frag.clusters = {100, 9, 151, 10};
       cpm.AddFile(frag);
       Built built = Plain(cpm.Build());
       built.want = {{"FRAG.BIN", Records(frag.data)}};
       return built;
     }},
    {"a full disk", CpmFormat::Pc88_2d,
     [](CpmFormat f) {
       CpmBuilder cpm(f);
       FsFile all =
           File("ALL", "",
                static_cast<size_t>(cpm.Blocks() - cpm.FirstFree()) * 2048, 6);
       cpm.AddFile(all);
       Built built = Plain(cpm.Build());
       // The size is a whole number of blocks and so of records, which is why the data is expected
       // without padding.
       built.want = {{"ALL", all.data}};
       return built;
     }},
    {"a file over a failed sector", CpmFormat::X1_2d,
     [](CpmFormat f) {
       CpmBuilder cpm(f);
       FsFile file = File("BAD", "DAT", 5000, 7);
       cpm.AddFile(file);
       SectorDisk layout = cpm.Build();
       Built built = Plain(layout);
       // Fails a sector in the file's second block, past its start. The layout serves to find the
       // sector; the disk already made from it is what is changed.
       FailSector(built.disk, layout, cpm.BlockSector(cpm.BlocksOf(0)[1]) + 3);
       built.want = {{"BAD.DAT", Records(file.data), D88_FS_FAILED}};
       built.findings = {D88_FS_FILE_ON_FAILED_SECTOR};
       return built;
     }},
    {"two files listing one block", CpmFormat::Pc88_2d,
     [](CpmFormat f) {
       CpmBuilder cpm(f);
       FsFile first = File("FIRST", "", 4000, 8);
       cpm.AddFile(first);
       FsFile second = File("SECOND", "", 0, 9);
       // The file is made with no bytes and then given 100 zeros and the first file's second block
       // by hand, which makes both directory entries list that block.
       second.data.assign(100, 0);
       second.clusters = {cpm.BlocksOf(0)[1]};
       cpm.AddFile(second);
       SectorDisk layout = cpm.Build();
       // The second file's bytes went over the first's block: put them back.
       std::copy(first.data.begin() + 2048, first.data.begin() + 2148,
                 layout.Sector(cpm.BlockSector(cpm.BlocksOf(0)[1])));
       Built built = Plain(layout);
       // The file that comes first keeps the block and reads whole; the later one is the one
       // reported broken.
       built.want = {{"FIRST", Records(first.data)},
                     {"SECOND", {}, D88_FS_BROKEN}};
       built.findings = {D88_FS_CLUSTER_SHARED};
       return built;
     }},
};

class CpmCase : public testing::TestWithParam<Case> {};

TEST_P(CpmCase, ReadsWhatTheBuilderWrote) {
  ExpectRead(GetParam().build(GetParam().format), D88_FS_CPM);
}

INSTANTIATE_TEST_SUITE_P(Disks, CpmCase, testing::ValuesIn(Cases), CaseName());

TEST(Cpm, KeepsUsersAndAttributes) {
  CpmBuilder cpm(CpmFormat::Pc88_2d);
  FsFile file = File("SYS", "COM", 10, 1, 5);
  // These two bits come back as three flags: a file with the system attribute is reported as
  // hidden too.
  file.attributes = 0x01 | 0x02;
  cpm.AddFile(file);
  OpenedDisk opened(cpm.Build().ToDisk(0x00));
  const d88_fs_entry entry = opened.At("SYS.COM");
  EXPECT_EQ(entry.user, 5);
  // The stored byte of a CP/M entry is its user number, not its attributes, which are kept in the
  // name.
  EXPECT_EQ(entry.stored, 5);
  EXPECT_EQ(entry.flags, D88_FS_READ_ONLY | D88_FS_SYSTEM | D88_FS_HIDDEN);
  EXPECT_EQ(entry.name_length, 11);
  // The read-only attribute is the top bit of the extension's first letter. The raw name bytes
  // keep it, while the extension given as text has it taken off.
  EXPECT_EQ(entry.name_bytes[8], 'C' | 0x80);
  EXPECT_EQ(std::string(entry.extension), "COM");
  // Ten bytes were written, but the directory counts records, so the size is that of one record.
  EXPECT_EQ(entry.size, 128u);
  EXPECT_EQ(entry.size_stored, 1);
}

// An empty CP/M disk is a blank one to the detection, a CP/M disk of no
// files when CP/M is asked for.
TEST(Cpm, TakesAnEmptyDiskWhenAsked) {
  const Disk disk = CpmBuilder(CpmFormat::Pc88_2d).Build().ToDisk(0x00);
  OpenedDisk detected(disk);
  EXPECT_EQ(detected.fs, nullptr);
  EXPECT_EQ(detected.openError, D88_ERR_NO_FS);
  OpenedDisk asked(disk, D88_FS_CPM);
  // The open must be checked first: d88_fs_count gives 0 for a null handle too, so the count alone
  // would pass on a failed open.
  ASSERT_NE(asked.fs, nullptr);
  EXPECT_EQ(d88_fs_count(asked.fs), 0);
}

}  // namespace
}  // namespace d88test
