// What the file systems' tests share: a disk of the builder opened through
// the C interface, its entries and their bytes.
#ifndef TESTS_FS_FS_TEST_SUPPORT_H_
#define TESTS_FS_FS_TEST_SUPPORT_H_

#include <d88/d88.h>
#include <d88/d88_fs.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fs_image_builder.h"

namespace d88test {

// Bytes that differ for every `seed` and position.
std::vector<uint8_t> FileBytes(size_t size, uint32_t seed);

// A file for a builder: its name fields, its attribute or type byte, and
// `size` bytes of FileBytes(size, seed); `parent` as FsFile takes it.
FsFile MakeFile(const std::string& name, const std::string& extension,
                uint8_t attributes, size_t size, uint32_t seed,
                int parent = -1);

// `data` filled with `fill` to whole units of `unit` bytes (one unit at
// the least where `atLeastOne`): a file's bytes where the kind keeps no
// byte count, as the format left the rest of its last sector or record.
std::vector<uint8_t> Padded(std::vector<uint8_t> data, size_t unit,
                            uint8_t fill, bool atLeastOne = false);

// An image of one disk, opened from memory, and its file system.
class OpenedDisk {
 public:
  explicit OpenedDisk(const Disk& disk, int kind = D88_FS_AUTO);
  ~OpenedDisk();
  OpenedDisk(const OpenedDisk&) = delete;
  OpenedDisk& operator=(const OpenedDisk&) = delete;

  d88_image* image = nullptr;
  d88_fs* fs = nullptr;
  int openError = D88_OK;  // d88_error after d88_fs_open

  // Entry `i`.
  d88_fs_entry Entry(int i) const;
  // The entry at `path` (d88_fs_find); fails the test where there is none.
  d88_fs_entry At(const std::string& path) const;
  // Entry `path`'s bytes as d88_fs_read gives them, its error in `*error`.
  std::vector<uint8_t> Read(const std::string& path, int* error = nullptr);
  // The findings' kinds, in order.
  std::vector<int> Findings() const;

 private:
  std::vector<uint8_t> bytes;
};

// An entry's name as the command shows it: BASE.EXT, or BASE alone.
std::string FullName(const d88_fs_entry& entry);

// What a case expects of one entry: its path, its bytes (compared unless
// it is broken), its state and type.
struct Want {
  std::string path;
  std::vector<uint8_t> data;
  int state = D88_FS_COMPLETE;
  int type = D88_FS_DATA;
};

// A disk built for a case and what its reader must find on it: every entry
// (directories too), and the findings' kinds in order.
struct Built {
  Disk disk;
  std::vector<Want> want;
  std::vector<int> findings;
};

// A case's disk of `layout` with media byte `media`, nothing expected yet.
Built Plain(const SectorDisk& layout, uint8_t media = 0x00);

// A row of a kind's table of cases: what it shows, the geometry, and how
// its disk is built.
template <typename Format>
struct FormatCase {
  const char* what;
  Format format;
  Built (*build)(Format);
};

// The name of a case's test: its row's index.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return "case" + std::to_string(info.index);
  }
};

// Expects `entry` to keep a date, and its fields up to the minute.
void ExpectDate(const d88_fs_entry& entry, int year, int month, int day,
                int hour, int minute);

// Opens `built.disk` as `kind` (and as D88_FS_AUTO, which must find the
// same kind) and checks every entry and finding against `built`.
void ExpectRead(const Built& built, int kind);

}  // namespace d88test

#endif  // TESTS_FS_FS_TEST_SUPPORT_H_
