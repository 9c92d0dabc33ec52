/*
 * Makes file contents for test disks, opens a built image through the C interface and compares
 * what the reader reports with what a case wants. A case fills a Built with its disk, wanted
 * entries and findings; ExpectRead opens that disk through OpenedDisk, once by detection and once
 * by kind, and looks up the wanted entries by path. OpenedDisk holds the image's bytes and both
 * handles, and its methods report trouble as test failures that let the test run on.
 */
#include "fs_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace d88test {

std::vector<uint8_t> FileBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  // Unsigned arithmetic wraps, so a seed gives the same bytes on each run. Seed 0 starts from
  // state 1; the next state is 1103527590, which shifted by 16 is 16838, and its low byte 198
  // comes first.
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>(state >> 16);
  }
  return bytes;
}

FsFile MakeFile(const std::string& name, const std::string& extension,
                uint8_t attributes, size_t size, uint32_t seed, int parent) {
  FsFile file;
  file.name = name;
  file.extension = extension;
  file.attributes = attributes;
  file.data = FileBytes(size, seed);
  file.parent = parent;
  return file;
}

std::vector<uint8_t> Padded(std::vector<uint8_t> data, size_t unit,
                            uint8_t fill, bool atLeastOne) {
  // Rounds up: 300 bytes in units of 256 give 512. Empty data stays at 0, hence the next line;
  // `unit` must not be 0.
  size_t size = (data.size() + unit - 1) / unit * unit;
  if (atLeastOne && size == 0) size = unit;
  data.resize(size, fill);
  return data;
}

Built Plain(const SectorDisk& layout, uint8_t media) {
  Built built;
  built.disk = layout.ToDisk(media);
  return built;
}

void ExpectDate(const d88_fs_entry& entry, int year, int month, int day,
                int hour, int minute) {
  EXPECT_EQ(entry.has_date, 1);
  EXPECT_EQ(entry.year, year);
  EXPECT_EQ(entry.month, month);
  EXPECT_EQ(entry.day, day);
  EXPECT_EQ(entry.hour, hour);
  EXPECT_EQ(entry.minute, minute);
}

OpenedDisk::OpenedDisk(const Disk& disk, int kind) {
  ImageBuilder builder;
  builder.AddDisk(disk);
  // A member, so the buffer lasts until the destructor's body has closed both handles.
  bytes = builder.Build();
  image = d88_open_memory(bytes.data(), bytes.size());
  fs = d88_fs_open(image, 0, kind);
  openError = d88_error(image);
}

OpenedDisk::~OpenedDisk() {
  d88_fs_close(fs);
  d88_close(image);
}

d88_fs_entry OpenedDisk::Entry(int i) const {
  d88_fs_entry entry{};
  EXPECT_EQ(d88_fs_get_entry(fs, i, &entry), 1);
  return entry;
}

d88_fs_entry OpenedDisk::At(const std::string& path) const {
  const int i = d88_fs_find(fs, path.c_str());
  EXPECT_GE(i, 0) << path;
  return i >= 0 ? Entry(i) : d88_fs_entry{};
}

std::vector<uint8_t> OpenedDisk::Read(const std::string& path, int* error) {
  const int i = d88_fs_find(fs, path.c_str());
  EXPECT_GE(i, 0) << path;
  // The first call has no buffer and only asks for the size; the second must return the same.
  const size_t size = d88_fs_read(fs, i, nullptr, 0);
  std::vector<uint8_t> out(size);
  EXPECT_EQ(d88_fs_read(fs, i, out.data(), out.size()), size);
  if (error != nullptr) *error = d88_error(image);
  return out;
}

std::vector<int> OpenedDisk::Findings() const {
  const int count = d88_fs_check(fs, nullptr, 0);
  // A negative count would become a huge vector size, so it is taken as 0.
  std::vector<d88_fs_finding> findings(count > 0 ? count : 0);
  EXPECT_EQ(d88_fs_check(fs, findings.data(), count), count);
  std::vector<int> kinds;
  for (const d88_fs_finding& f : findings) kinds.push_back(f.kind);
  return kinds;
}

std::string FullName(const d88_fs_entry& entry) {
  std::string name = entry.name;
  if (entry.extension[0] != '\0') name += std::string(".") + entry.extension;
  return name;
}

void ExpectRead(const Built& built, int kind) {
  OpenedDisk detected(built.disk);
  ASSERT_NE(detected.fs, nullptr) << d88_error_text(detected.openError);
  EXPECT_EQ(d88_fs_kind(detected.fs), kind);
  OpenedDisk opened(built.disk, kind);
  ASSERT_NE(opened.fs, nullptr) << d88_error_text(opened.openError);
  // The loop below looks up only wanted paths; the count is what catches an entry too many.
  EXPECT_EQ(d88_fs_count(opened.fs), static_cast<int>(built.want.size()));
  for (const Want& want : built.want) {
    SCOPED_TRACE(want.path);
    const d88_fs_entry entry = opened.At(want.path);
    EXPECT_EQ(entry.state, want.state);
    EXPECT_EQ(entry.type, want.type);
    // A failed or doubled sector is named; a complete file names none.
    if (want.state == D88_FS_COMPLETE) {
      EXPECT_EQ(entry.bad_count, 0);
    }
    if (want.state == D88_FS_FAILED || want.state == D88_FS_TWICE) {
      EXPECT_GT(entry.bad_count, 0);
    }
    // Failed and doubled files go on to the comparison: their bytes must match too, and the read
    // must end in D88_OK.
    if (want.type == D88_FS_DIRECTORY || want.state == D88_FS_BROKEN) continue;
    EXPECT_EQ(entry.size, want.data.size());
    int error = D88_OK;
    EXPECT_EQ(opened.Read(want.path, &error), want.data);
    EXPECT_EQ(error, D88_OK);
  }
  EXPECT_EQ(opened.Findings(), built.findings);
}

}  // namespace d88test
