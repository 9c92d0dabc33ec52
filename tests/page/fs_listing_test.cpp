// The page's view of a disk's own file system: its listing agrees with
// `d88 ls --json`, one file's bytes are the builder's, and the files it
// zips are, by name and byte, those `d88 get` writes.
#include "page/fs_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "../d88cmd/json_reader.h"
#include "fs_image_builder.h"
#include "tool_runner.h"

namespace d88test {
namespace {

namespace fsys = std::filesystem;

std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
  // Seed 1 gives 1, 8, 15 and so on, modulo 256, so files of different seeds differ from their
  // first byte.
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// `parent` is the index AddDirectory returned, or -1 for a file outside any subdirectory. The
// attributes stay at FsFile's default.
FsFile File(const std::string& name, const std::string& extension, size_t size,
            uint8_t seed, int parent = -1) {
  FsFile file;
  file.name = name;
  file.extension = extension;
  file.data = Bytes(size, seed);
  file.parent = parent;
  return file;
}

// Disk 1 FAT12: names a host cannot hold as they are (a reserved name, two
// that are one once made safe), a Shift_JIS name, a subdirectory, and a
// file on a failed sector. Disk 2 N88-BASIC. Disk 3 blank.
struct Built {
  std::vector<uint8_t> image;
  // Disk 1's files only, in the order they are added. The listing must keep that order, since the
  // tests match its files with these by index.
  std::vector<FsFile> fatFiles;
};

Built Image() {
  FatBuilder fat(FatFormat::Pc98_2hd);
  // Added before the files because INNER needs its index as parent. It also takes entry 0, which
  // moves each file's entry index one past its place in `fatFiles`.
  const int sub = fat.AddDirectory("SUB");
  Built built;
  built.fatFiles = {File("README", "TXT", 1000, 1),
                    File("CON", "", 10, 2),
                    File("A*B", "", 20, 3),
                    File("A?B", "", 30, 4),
                    File("\x8A\xBF\x8E\x9A", "TXT", 40, 5),
                    File("INNER", "BIN", 3000, 6, sub)};
  for (const FsFile& file : built.fatFiles) fat.AddFile(file);
  SectorDisk layout = fat.Build();
  // The failure is set on the finished disk and the file's data stays as built, so CON must be
  // listed as failed and still give its ten bytes. Those fit in its first cluster, so failing one
  // sector there is enough.
  Disk first = layout.ToDisk(0x20);
  // The builder counts the directory first: CON is its third entry.
  FailSector(first, layout, fat.ClusterSector(fat.ClustersOf(2)[0]));
  N88Builder n88(N88Format::D2);
  n88.AddFile(File("GAME", "", 600, 7));
  n88.AddFile(File("CODE", "BIN", 10, 8));
  ImageBuilder image;
  // The order of these calls sets the disk indexes 0, 1 and 2 that the tests' rows use.
  image.AddDisk(first);
  image.AddDisk(n88.Build().ToDisk(0x00));
  // No file system lies on this one: its listing must have a null `fs` and no files, and saving
  // its files must return false.
  image.AddDisk(SectorDisk(80, 2, 16, 256, 0xE5).ToDisk(0x00));
  built.image = image.Build();
  return built;
}

std::string Listing(d88_image* image, int disk, bool* written) {
  std::FILE* out = std::tmpfile();
  *written = page::WriteFsListing(image, disk, out);
  std::string text;
  // A stream that was written must be repositioned before it is read; this also takes it back to
  // the first byte. The temporary file goes when it is closed.
  std::rewind(out);
  // `c` is an int so that a byte 0xFF is not taken for EOF.
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  return text;
}

// Every file under `root`, by its path from there.
std::map<std::string, std::vector<uint8_t>> Tree(const fsys::path& root) {
  std::map<std::string, std::vector<uint8_t>> files;
  std::error_code error;
  // With the error code, a root that does not exist gives an empty map instead of an exception.
  // Directories are left out, so an empty one does not show in a comparison.
  for (const auto& item : fsys::recursive_directory_iterator(root, error))
    if (item.is_regular_file())
      files[fsys::relative(item.path(), root).generic_u8string()] =
          ReadFile(item.path()).value_or(std::vector<uint8_t>{});
  return files;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // Shift_JIS bytes are above 0x7F and negative where char is signed; without the cast they
    // would index outside `digits`. 0x8A becomes "8a".
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

#ifdef D88CMD_PATH
// The command runs in `dir`, so the tests can pass it names relative to that folder, such as
// disks.d88.
RunResult RunD88(const fsys::path& dir, const std::vector<fsys::path>& args) {
  RunOptions options;
  options.argv0 = "d88";
  options.program = D88CMD_PATH;
  return RunToolIn(dir, args, options);
}
#endif

TEST(FsListing, AgreesWithTheCommandOnEveryDisk) {
#ifndef D88CMD_PATH
  GTEST_SKIP() << "no d88 command in this build to compare with";
#else
  if (!CanStartProcesses()) GTEST_SKIP() << "no processes here";
  TempDir dir;
  const Built built = Image();
  ASSERT_TRUE(WriteFile(dir / "disks.d88", built.image));
  // One run lists the whole image; each row below picks its disk out of this result by index.
  const RunResult ls = RunD88(dir.path(), {"ls", "--json", "disks.d88"});
  const std::optional<JsonValue> listed = ParseJson(ls.out);
  ASSERT_TRUE(listed) << ls.out << ls.err;
  d88_image* image = d88_open((dir / "disks.d88").string().c_str());
  ASSERT_NE(image, nullptr);
  const struct {
    int disk;
    const char* kind;
    // Directories are not counted: disk 1 has seven entries, SUB and six files.
    size_t files;
  } rows[] = {{0, "fat12", 6}, {1, "n88", 2}, {2, nullptr, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.disk);
    bool written = false;
    const std::optional<JsonValue> page =
        ParseJson(Listing(image, row.disk, &written));
    ASSERT_TRUE(written && page);
    const JsonValue& command =
        (*listed)["disks"][static_cast<size_t>(row.disk)];
    if (row.kind == nullptr) {
      EXPECT_EQ((*page)["fs"].type, JsonValue::Type::Null);
      EXPECT_EQ((*page)["files"].size(), 0u);
      std::vector<std::string> none;
      EXPECT_FALSE(page::WriteFsFiles(image, row.disk,
                                      (dir / "none").string().c_str(), &none));
      continue;
    }
    EXPECT_EQ((*page)["fs"].text, row.kind);
    // The command lists directories too; the page lists their files.
    std::vector<const JsonValue*> files;
    // Dropping the directories keeps the order of the rest, so files[i] and the page's file i are
    // the same file.
    for (const JsonValue& file : command["files"].items)
      if (file["type"].text != "directory") files.push_back(&file);
    // Both counts must hold before the loop, which indexes the two lists with the same `i`.
    ASSERT_EQ((*page)["files"].size(), row.files);
    ASSERT_EQ(files.size(), row.files);
    for (size_t i = 0; i < row.files; ++i) {
      const JsonValue& mine = (*page)["files"][i];
      const JsonValue& theirs = *files[i];
      EXPECT_EQ(mine["path"].text, theirs["name"].text);
      EXPECT_EQ(mine["nameBytes"].text, theirs["name_bytes"].text);
      EXPECT_EQ(mine["size"].number, theirs["size"].number);
      EXPECT_EQ(mine["type"].text, theirs["type"].text);
      EXPECT_EQ(mine["attributes"].number, theirs["attributes"].number);
      EXPECT_EQ(mine["state"].text, theirs["state"].text);
      EXPECT_EQ(mine["bad"].size(), theirs["bad_sectors"].size());
    }
    // Every file as `d88 get` writes it, by name and byte.
    const fsys::path pageDir = dir / ("page" + std::to_string(row.disk));
    // The page's folder is made here but the one for `get` is not: the command has to create it,
    // or its tree would be empty and differ.
    fsys::create_directory(pageDir);
    std::vector<std::string> saved;
    EXPECT_TRUE(
        page::WriteFsFiles(image, row.disk, pageDir.string().c_str(), &saved));
    EXPECT_EQ(saved.size(), row.files);
    const fsys::path getDir = dir / ("get" + std::to_string(row.disk));
    // The command counts disks from 1 and the page from 0, so row 0 asks for disk 1.
    const RunResult get =
        RunD88(dir.path(), {"get", "disks.d88", "--disk",
                            std::to_string(row.disk + 1), "-o", getDir});
    // A status of 1 passes as well as 0; what was written is judged by comparing the trees.
    EXPECT_LE(get.status, 1) << get.err;
    const auto fromGet = Tree(getDir);
    EXPECT_EQ(Tree(pageDir), fromGet);
    // One file saved by a tap: its bytes, at the path the listing names.
    for (size_t i = 0; i < row.files; ++i) {
      const JsonValue& mine = (*page)["files"][i];
      const fsys::path one = dir / "one";
      // Takes the listing's own index, not `i`: on disk 1 the directory is entry 0, so README is
      // file 0 but entry 1. Each file overwrites the one before it in `one`.
      EXPECT_TRUE(page::WriteFsFile(image, row.disk,
                                    static_cast<int32_t>(mine["index"].number),
                                    one.string().c_str()));
      // `saveAs` has the form of Tree's keys, a relative path with forward slashes such as
      // SUB/INNER.BIN.
      const auto found = fromGet.find(mine["saveAs"].text);
      ASSERT_NE(found, fromGet.end()) << mine["saveAs"].text;
      EXPECT_EQ(ReadFile(one), found->second);
    }
  }
  d88_close(image);
#endif
}

// Compares with the builder's data alone, so it needs neither the d88 command nor processes.
TEST(FsListing, NamesAndBytesAreTheDisksOwn) {
  TempDir dir;
  const Built built = Image();
  ASSERT_TRUE(WriteFile(dir / "disks.d88", built.image));
  d88_image* image = d88_open((dir / "disks.d88").string().c_str());
  ASSERT_NE(image, nullptr);
  bool written = false;
  const std::optional<JsonValue> page = ParseJson(Listing(image, 0, &written));
  ASSERT_TRUE(written && page);
  // Rows follow `fatFiles`. The path shows the disk's name in UTF-8, while `saveAs` is made fit
  // for a host: CON is reserved and gains an underscore, A*B becomes A_B, and A?B would become the
  // same, so it gets ~2.
  const struct {
    const char* path;
    const char* saveAs;
    const char* state;
  } rows[] = {{"README.TXT", "README.TXT", "complete"},
              {"CON", "_CON", "failed"},
              {"A*B", "A_B", "complete"},
              {"A?B", "A_B~2", "complete"},
              {"\xE6\xBC\xA2\xE5\xAD\x97.TXT", "\xE6\xBC\xA2\xE5\xAD\x97.TXT",
               "complete"},
              {"SUB/INNER.BIN", "SUB/INNER.BIN", "complete"}};
  ASSERT_EQ((*page)["files"].size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].path);
    const JsonValue& file = (*page)["files"][i];
    const FsFile& made = built.fatFiles[i];
    EXPECT_EQ(file["path"].text, rows[i].path);
    EXPECT_EQ(file["saveAs"].text, rows[i].saveAs);
    EXPECT_EQ(file["state"].text, rows[i].state);
    EXPECT_EQ(file["size"].number, static_cast<int64_t>(made.data.size()));
    // The directory holds names padded with spaces to 8 and 3 bytes, and `nameBytes` must show all
    // 11: for CON, 434f4e and then eight times 20.
    std::string stored = made.name;
    stored.resize(8, ' ');
    std::string extension = made.extension;
    extension.resize(3, ' ');
    EXPECT_EQ(file["nameBytes"].text, Hex(stored + extension));
    const fsys::path one = dir / "one";
    ASSERT_TRUE(page::WriteFsFile(image, 0,
                                  static_cast<int32_t>(file["index"].number),
                                  one.string().c_str()));
    // Holds for CON too: its failed state does not stop the save or change its bytes.
    EXPECT_EQ(ReadFile(one), made.data);
  }
  // A directory is no file to save, nor an entry past the last.
  EXPECT_FALSE(page::WriteFsFile(image, 0, 0, (dir / "dir").string().c_str()));
  // Disk 1's entries run from 0 to 6, so 99 is past the last.
  EXPECT_FALSE(
      page::WriteFsFile(image, 0, 99, (dir / "past").string().c_str()));
  d88_close(image);
}

}  // namespace
}  // namespace d88test
