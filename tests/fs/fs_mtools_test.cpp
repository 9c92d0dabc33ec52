// FAT12 against mtools, an independent reader and writer, on the raw image
// of each disk: the builder's disks as mtools lists and copies them, and
// disks that mtools formatted and filled as libd88 reads them. Skipped, and
// said so, where the machine has no mtools. Shift_JIS names go through
// mtools' code page 932 (DEFAULT_CODEPAGE in an MTOOLSRC file of the
// test's own, names shown in UTF-8).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fs_test_support.h"

namespace d88test {
namespace {

namespace stdfs = std::filesystem;

// The browser's build runs no other program: its tests skip these.
bool HaveMtools() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return std::system("mdir --version >/dev/null 2>&1") == 0 &&
         std::system("mformat --version >/dev/null 2>&1") == 0;
#endif
}

// A folder of the test's own, removed behind it.
class Scratch {
 public:
  Scratch() {
    const testing::TestInfo* test =
        testing::UnitTest::GetInstance()->current_test_info();
    path = stdfs::temp_directory_path() /
           ("d88fs-" + std::to_string(::getpid()) + "-" + test->name());
    stdfs::remove_all(path);
    stdfs::create_directories(path);
  }
  ~Scratch() { stdfs::remove_all(path); }
  stdfs::path path;
};

std::string Quoted(const stdfs::path& p) { return "'" + p.string() + "'"; }

// Runs `command` with mtools' geometry check off, and with the settings of
// the file `settings` where one is given: true for status 0.
bool RunMtools(const std::string& command, const stdfs::path& settings = {}) {
  const std::string line =
      "MTOOLS_SKIP_CHECK=1 " +
      (settings.empty() ? std::string()
                        : "LC_ALL=C.UTF-8 MTOOLSRC=" + Quoted(settings) + " ") +
      command + " >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

// What `mdir -/ -b` lists of the raw image at `raw`: one path a line.
std::set<std::string> Listed(const stdfs::path& raw, const stdfs::path& out,
                             const stdfs::path& settings = {}) {
  EXPECT_TRUE(RunMtools("mdir -i " + Quoted(raw) + " -/ -b :: > " +
                            Quoted(out) + " 2>/dev/null; true",
                        settings));
  std::ifstream in(out);
  std::set<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.insert(line);
  return lines;
}

// Every entry's path as d88_fs_find takes it.
std::string PathOf(d88_fs* fs, int i) {
  d88_fs_entry entry{};
  d88_fs_get_entry(fs, i, &entry);
  std::string path = FullName(entry);
  return entry.parent < 0 ? path : PathOf(fs, entry.parent) + "/" + path;
}

std::vector<uint8_t> ReadEntry(d88_fs* fs, int i) {
  std::vector<uint8_t> bytes(d88_fs_read(fs, i, nullptr, 0));
  d88_fs_read(fs, i, bytes.data(), bytes.size());
  return bytes;
}

class BuiltForMtools : public testing::TestWithParam<FatFormat> {};

TEST_P(BuiltForMtools, MtoolsListsAndCopiesWhatLibd88Reads) {
  if (!HaveMtools())
    GTEST_SKIP() << "mtools (mdir, mcopy, mformat) is not installed: FAT12 "
                    "is not checked against it";
  FatBuilder fat(GetParam());
  FsFile file;
  file.name = "GAME";
  file.extension = "DAT";
  file.data = FileBytes(7000, 1);
  fat.AddFile(file);
  FsFile frag = file;
  frag.name = "FRAG";
  frag.data = FileBytes(3000, 2);
  frag.clusters = {60, 20, 40, 21, 22, 23};
  fat.AddFile(frag);
  const int dir = fat.AddDirectory("SUB");
  FsFile inner = file;
  inner.name = "INNER";
  inner.extension = "TXT";
  inner.data = FileBytes(100, 3);
  inner.parent = dir;
  fat.AddFile(inner);
  const SectorDisk layout = fat.Build();
  OpenedDisk opened(layout.ToDisk(0x20));
  ASSERT_NE(opened.fs, nullptr);
  // The raw image as libd88 gives it, where its table of raw geometries
  // holds the disk's: 640 KB of 8 sectors of 512 bytes has the size of its
  // 16 of 256, which the table takes for that size.
  std::vector<uint8_t> raw = layout.bytes;
  if (GetParam() != FatFormat::Dd640) {
    raw.assign(d88_disk_raw(opened.image, 0, nullptr, 0), 0);
    ASSERT_EQ(d88_disk_raw(opened.image, 0, raw.data(), raw.size()),
              raw.size());
    EXPECT_EQ(raw, layout.bytes);
  }
  Scratch scratch;
  const stdfs::path image = scratch.path / "disk.img";
  ASSERT_TRUE(WriteFile(image, raw));
  std::set<std::string> ours;
  for (int i = 0; i < d88_fs_count(opened.fs); ++i) {
    d88_fs_entry entry{};
    d88_fs_get_entry(opened.fs, i, &entry);
    ours.insert("::/" + PathOf(opened.fs, i) +
                (entry.type == D88_FS_DIRECTORY ? "/" : ""));
  }
  EXPECT_EQ(Listed(image, scratch.path / "listing"), ours);
  for (int i = 0; i < d88_fs_count(opened.fs); ++i) {
    d88_fs_entry entry{};
    d88_fs_get_entry(opened.fs, i, &entry);
    if (entry.type == D88_FS_DIRECTORY) continue;
    const std::string path = PathOf(opened.fs, i);
    SCOPED_TRACE(path);
    const stdfs::path copied = scratch.path / ("copy" + std::to_string(i));
    ASSERT_TRUE(RunMtools("mcopy -n -i " + Quoted(image) + " '::/" + path +
                          "' " + Quoted(copied)));
    EXPECT_EQ(ReadFile(copied), ReadEntry(opened.fs, i));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BuiltForMtools,
                         testing::Values(FatFormat::Pc98_2hd, FatFormat::Hd144,
                                         FatFormat::Hd12, FatFormat::Dd720,
                                         FatFormat::Dd640));

// Shift_JIS names, kanji and half-width katakana, as mtools with code page
// 932 lists and copies them and as libd88 decodes them; and a katakana
// name that mtools wrote, as libd88 reads it. mtools 4.0 cuts a name of
// double-byte characters that it writes (テスト.TXT becomes the bytes
// 83 65 83), so only single-byte names are written through it.
TEST(Mtools, ShiftJisNamesAsCodePage932) {
  if (!HaveMtools())
    GTEST_SKIP() << "mtools (mdir, mcopy, mformat) is not installed: "
                    "Shift_JIS names are not checked against it";
  Scratch scratch;
  const stdfs::path settings = scratch.path / "mtoolsrc";
  ASSERT_TRUE(WriteFile(settings,
                        {'D', 'E', 'F', 'A', 'U', 'L', 'T', '_', 'C', 'O', 'D',
                         'E', 'P', 'A', 'G', 'E', '=', '9', '3', '2', '\n'}));
  FatBuilder fat(FatFormat::Hd144);
  FsFile kanji;
  kanji.name = "\x83\x65\x83\x58\x83\x67";  // テスト
  kanji.extension = "TXT";
  kanji.data = FileBytes(700, 1);
  fat.AddFile(kanji);
  FsFile kana;
  kana.name = "\xB6\xC5";       // ｶﾅ
  kana.extension = "\xC3\xB7";  // ﾃｷ
  kana.data = FileBytes(90, 2);
  fat.AddFile(kana);
  const SectorDisk layout = fat.Build();
  OpenedDisk opened(layout.ToDisk(0x20));
  ASSERT_NE(opened.fs, nullptr);
  const stdfs::path image = scratch.path / "disk.img";
  ASSERT_TRUE(WriteFile(image, layout.bytes));
  const std::set<std::string> names = {
      "::/\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.TXT",
      "::/\xEF\xBD\xB6\xEF\xBE\x85.\xEF\xBE\x83\xEF\xBD\xB7"};
  std::set<std::string> ours;
  for (int i = 0; i < d88_fs_count(opened.fs); ++i)
    ours.insert("::/" + PathOf(opened.fs, i));
  EXPECT_EQ(ours, names);
  EXPECT_EQ(Listed(image, scratch.path / "listing", settings), names);
  for (int i = 0; i < d88_fs_count(opened.fs); ++i) {
    const std::string path = PathOf(opened.fs, i);
    SCOPED_TRACE(path);
    const stdfs::path copied = scratch.path / ("copy" + std::to_string(i));
    ASSERT_TRUE(RunMtools(
        "mcopy -n -i " + Quoted(image) + " '::/" + path + "' " + Quoted(copied),
        settings));
    EXPECT_EQ(ReadFile(copied), ReadEntry(opened.fs, i));
  }

  const stdfs::path source = scratch.path / "put";
  const std::vector<uint8_t> data = FileBytes(300, 3);
  ASSERT_TRUE(WriteFile(source, data));
  const std::string written = "\xEF\xBD\xB1\xEF\xBD\xB2.\xEF\xBD\xB3";  // ｱｲ.ｳ
  ASSERT_TRUE(RunMtools("mcopy -i " + Quoted(image) + " " + Quoted(source) +
                            " '::/" + written + "'",
                        settings));
  const std::optional<std::vector<uint8_t>> raw = ReadFile(image);
  ASSERT_TRUE(raw.has_value());
  d88_image* made = d88_new();
  ASSERT_GE(d88_add_raw_disk(made, raw->data(), raw->size(), "MTOOLS"), 0);
  d88_fs* fs = d88_fs_open(made, 0, D88_FS_AUTO);
  ASSERT_NE(fs, nullptr) << d88_error_text(d88_error(made));
  const int i = d88_fs_find(fs, written.c_str());
  EXPECT_GE(i, 0);
  if (i >= 0) {
    d88_fs_entry entry{};
    d88_fs_get_entry(fs, i, &entry);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.name_bytes), 11),
              "\xB1\xB2      \xB3  ");
    EXPECT_EQ(ReadEntry(fs, i), data);
  }
  d88_fs_close(fs);
  d88_close(made);
}

struct MtoolsFormat {
  const char* what;
  const char* options;  // mformat's geometry
  size_t size;
  int perTrack, sectorSize;
};

class WrittenByMtools : public testing::TestWithParam<MtoolsFormat> {};

TEST_P(WrittenByMtools, Libd88ReadsWhatMtoolsWrote) {
  if (!HaveMtools())
    GTEST_SKIP() << "mtools (mdir, mcopy, mformat) is not installed: FAT12 "
                    "is not checked against it";
  Scratch scratch;
  const stdfs::path image = scratch.path / "disk.img";
  ASSERT_TRUE(RunMtools("mformat -i " + Quoted(image) + " -C " +
                        GetParam().options + " ::"));
  ASSERT_TRUE(RunMtools("mmd -i " + Quoted(image) + " ::/DIR"));
  struct Put {
    std::string path;
    std::vector<uint8_t> data;
  };
  const std::vector<Put> files = {{"ONE.DAT", FileBytes(5000, 1)},
                                  {"EMPTY", {}},
                                  {"DIR/TWO.BIN", FileBytes(20000, 2)},
                                  {"LAST.TXT", FileBytes(1, 3)}};
  for (size_t i = 0; i < files.size(); ++i) {
    const stdfs::path source = scratch.path / ("put" + std::to_string(i));
    ASSERT_TRUE(WriteFile(source, files[i].data));
    ASSERT_TRUE(RunMtools("mcopy -i " + Quoted(image) + " " + Quoted(source) +
                          " '::/" + files[i].path + "'"));
  }
  const std::optional<std::vector<uint8_t>> raw = ReadFile(image);
  ASSERT_TRUE(raw.has_value());
  ASSERT_EQ(raw->size(), GetParam().size);
  // The raw image laid out as a D88 disk of the format's geometry: by
  // d88_add_raw_disk where its table takes the size for it.
  SectorDisk layout(static_cast<int>(GetParam().size) /
                        (GetParam().perTrack * GetParam().sectorSize),
                    2, GetParam().perTrack, GetParam().sectorSize, 0);
  layout.bytes = *raw;
  OpenedDisk opened(layout.ToDisk(0x20));
  d88_image* made = opened.image;
  d88_fs* fs = opened.fs;
  if (GetParam().sectorSize * GetParam().perTrack != 16 * 256) {
    made = d88_new();
    ASSERT_GE(d88_add_raw_disk(made, raw->data(), raw->size(), "MTOOLS"), 0);
    fs = d88_fs_open(made, 0, D88_FS_AUTO);
  }
  ASSERT_NE(fs, nullptr) << d88_error_text(d88_error(made));
  EXPECT_EQ(d88_fs_kind(fs), D88_FS_FAT12);
  for (const Put& put : files) {
    SCOPED_TRACE(put.path);
    const int i = d88_fs_find(fs, put.path.c_str());
    ASSERT_GE(i, 0);
    EXPECT_EQ(ReadEntry(fs, i), put.data);
    d88_fs_entry entry{};
    d88_fs_get_entry(fs, i, &entry);
    EXPECT_EQ(entry.state, D88_FS_COMPLETE);
  }
  EXPECT_EQ(d88_fs_check(fs, nullptr, 0), 0);
  if (made != opened.image) {
    d88_fs_close(fs);
    d88_close(made);
  }
}

const MtoolsFormat MtoolsFormats[] = {
    {"PC-98 2HD", "-t 77 -h 2 -s 8 -S 3 -M 1024 -r 6 -c 1 -L 2 -m 0xfe",
     1261568, 8, 1024},
    {"1.44 MB", "-f 1440", 1474560, 18, 512},
    {"1.2 MB", "-f 1200", 1228800, 15, 512},
    {"720 KB", "-f 720", 737280, 9, 512},
    {"640 KB", "-t 80 -h 2 -s 8", 655360, 8, 512},
};

INSTANTIATE_TEST_SUITE_P(Formats, WrittenByMtools,
                         testing::ValuesIn(MtoolsFormats));

}  // namespace
}  // namespace d88test
