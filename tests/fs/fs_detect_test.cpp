// How a kind is told, and the calls' contracts on what is not there.
#include <gtest/gtest.h>

#include "fs_test_support.h"

namespace d88test {
namespace {

// This disk and the three below hold the same file, 100 bytes named A, so the cases that use them
// differ by file system alone. ReadsAPrefixIntoLessRoom relies on the name, the size and the seed
// given here.
Disk FatDisk() {
  FatBuilder fat(FatFormat::Pc98_2hd);
  FsFile file;
  file.name = "A";
  file.data = FileBytes(100, 1);
  fat.AddFile(file);
  return fat.Build().ToDisk(0x20);
}

// RefuseWhatIsNotThere counts on this disk having a single file: it takes index 0 as there and
// index 1 as the first that is not.
Disk N88Disk() {
  N88Builder n88(N88Format::D2);
  FsFile file;
  file.name = "A";
  file.data = FileBytes(100, 1);
  n88.AddFile(file);
  return n88.Build().ToDisk(0x00);
}

Disk HuDisk() {
  HuBuilder hu(HuFormat::D2);
  FsFile file;
  file.name = "A";
  file.attributes = 0x01;
  file.data = FileBytes(100, 1);
  hu.AddFile(file);
  return hu.Build().ToDisk(0x00);
}

Disk FBasicDisk() {
  FBasicBuilder fm(FBasicFormat::D2);
  FsFile file;
  file.name = "A";
  file.attributes = 0x02;
  file.data = FileBytes(100, 1);
  fm.AddFile(file);
  return fm.Build().ToDisk(0x00);
}

// A formatted disk of no file system: every byte 0xE5.
Disk Blank() { return SectorDisk(80, 2, 16, 256, 0xE5).ToDisk(0x00); }

struct Case {
  const char* what;
  // Makes the disk when the case runs, not when the table is set up.
  Disk (*disk)();
  int kind;      // asked for
  int expected;  // the kind opened, or 0 for none
  int error;     // d88_error after the open
};

// Three groups are mixed here: detection left to the library, a kind asked for that the disk is
// not, and numbers that are no kind. The last are an error of the argument, D88_ERR_ARGUMENT,
// while a disk that does not match gives D88_ERR_NO_FS.
const Case Cases[] = {
    {"FAT12 found", FatDisk, D88_FS_AUTO, D88_FS_FAT12, D88_OK},
    {"N88-BASIC found", N88Disk, D88_FS_AUTO, D88_FS_N88, D88_OK},
    {"Hu-BASIC found", HuDisk, D88_FS_AUTO, D88_FS_HUBASIC, D88_OK},
    {"a blank disk is of none", Blank, D88_FS_AUTO, 0, D88_ERR_NO_FS},
    {"a disk of no tracks is of none", [] { return Disk(); }, D88_FS_AUTO, 0,
     D88_ERR_NO_FS},
    {"FAT12 is no N88-BASIC", FatDisk, D88_FS_N88, 0, D88_ERR_NO_FS},
    {"N88-BASIC is no FAT12", N88Disk, D88_FS_FAT12, 0, D88_ERR_NO_FS},
    {"Hu-BASIC is no FAT12", HuDisk, D88_FS_FAT12, 0, D88_ERR_NO_FS},
    {"N88-BASIC is no CP/M", N88Disk, D88_FS_CPM, 0, D88_ERR_NO_FS},
    {"F-BASIC found", FBasicDisk, D88_FS_AUTO, D88_FS_FBASIC, D88_OK},
    {"FAT12 is no F-BASIC", FatDisk, D88_FS_FBASIC, 0, D88_ERR_NO_FS},
    {"F-BASIC is no N88-BASIC", FBasicDisk, D88_FS_N88, 0, D88_ERR_NO_FS},
    {"no such kind", N88Disk, 99, 0, D88_ERR_ARGUMENT},
    {"no such kind below", N88Disk, -1, 0, D88_ERR_ARGUMENT},
};

class Detection : public testing::TestWithParam<Case> {};

TEST_P(Detection, TellsTheKind) {
  SCOPED_TRACE(GetParam().what);
  OpenedDisk opened(GetParam().disk(), GetParam().kind);
  // A failed open leaves a null handle, for which d88_fs_kind gives 0, so this line also tells
  // that nothing was opened.
  EXPECT_EQ(d88_fs_kind(opened.fs), GetParam().expected);
  EXPECT_EQ(opened.openError, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Disks, Detection, testing::ValuesIn(Cases));

TEST(FsCalls, RefuseWhatIsNotThere) {
  OpenedDisk opened(N88Disk());
  ASSERT_NE(opened.fs, nullptr);
  // The image has one disk, number 0, so 1 is the first number out of range.
  EXPECT_EQ(d88_fs_open(opened.image, 1, D88_FS_AUTO), nullptr);
  EXPECT_EQ(d88_error(opened.image), D88_ERR_ARGUMENT);
  EXPECT_EQ(d88_fs_find(opened.fs, "NOSUCH"), -1);
  // The error is read straight after the call it belongs to, since later calls on the same image
  // set it again.
  EXPECT_EQ(d88_error(opened.image), D88_ERR_NO_FILE);
  // A is a file and not a directory, so a path through it leads nowhere.
  EXPECT_EQ(d88_fs_find(opened.fs, "A/B"), -1);
  EXPECT_EQ(d88_fs_find(opened.fs, nullptr), -1);
  EXPECT_EQ(d88_error(opened.image), D88_ERR_ARGUMENT);
  d88_fs_entry entry;
  EXPECT_EQ(d88_fs_get_entry(opened.fs, 1, &entry), 0);
  EXPECT_EQ(d88_error(opened.image), D88_ERR_ARGUMENT);
  EXPECT_EQ(d88_fs_get_entry(opened.fs, -1, &entry), 0);
  EXPECT_EQ(d88_fs_get_entry(opened.fs, 0, nullptr), 0);
  // No buffer and no room are given, so the refusal is owed to the index alone.
  EXPECT_EQ(d88_fs_read(opened.fs, 5, nullptr, 0), 0u);
  EXPECT_EQ(d88_error(opened.image), D88_ERR_ARGUMENT);
  // Here the file exists and the fault is the missing buffer, as ten bytes of room are claimed for
  // it.
  EXPECT_EQ(d88_fs_read(opened.fs, 0, nullptr, 10), 0u);
  EXPECT_EQ(d88_error(opened.image), D88_ERR_ARGUMENT);
  EXPECT_EQ(d88_fs_check(opened.fs, nullptr, 3), -1);
  // The wording is left free; what matters is that these codes do not fall back to the text for
  // unknown ones.
  EXPECT_STRNE(d88_error_text(D88_ERR_NO_FS), "unknown error");
  EXPECT_STRNE(d88_error_text(D88_ERR_NO_FILE), "unknown error");
  EXPECT_STREQ(d88_fs_finding_text(0), "");
  EXPECT_STRNE(d88_fs_finding_text(D88_FS_CHAIN_LOOP), "");
  EXPECT_STREQ(d88_fs_kind_name(D88_FS_HUBASIC), "hubasic");
  EXPECT_STREQ(d88_fs_kind_name(D88_FS_AUTO), "");
}

TEST(FsCalls, TakeNullHandles) {
  EXPECT_EQ(d88_fs_open(nullptr, 0, D88_FS_AUTO), nullptr);
  EXPECT_EQ(d88_fs_kind(nullptr), 0);
  EXPECT_EQ(d88_fs_count(nullptr), 0);
  d88_fs_entry entry;
  EXPECT_EQ(d88_fs_get_entry(nullptr, 0, &entry), 0);
  EXPECT_EQ(d88_fs_find(nullptr, "A"), -1);
  EXPECT_EQ(d88_fs_read(nullptr, 0, nullptr, 0), 0u);
  EXPECT_EQ(d88_fs_check(nullptr, nullptr, 0), -1);
  // There is no result to check: the test passes if the call returns.
  d88_fs_close(nullptr);
}

TEST(FsCalls, ReadsAPrefixIntoLessRoom) {
  OpenedDisk opened(FatDisk());
  // The file was stored as A, so finding it as "a" shows that case is ignored in the search.
  const int i = d88_fs_find(opened.fs, "a");
  ASSERT_GE(i, 0);
  std::vector<uint8_t> part(10, 0);
  // The result is the file's full size, not the ten bytes copied, so a caller can tell that the
  // room was too small.
  EXPECT_EQ(d88_fs_read(opened.fs, i, part.data(), part.size()), 100u);
  const std::vector<uint8_t> whole = FileBytes(100, 1);
  EXPECT_EQ(part, std::vector<uint8_t>(whole.begin(), whole.begin() + 10));
}

}  // namespace
}  // namespace d88test
