// Every failed call of the C interface says why, on its handle or in errno,
// and a call that succeeds after it says so; the raw access to headers,
// track tables and records; a file over 2 GiB.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "d88/d88.h"
#include "d88_image_fixture.h"
#include "platform/file.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace d88 {
namespace test {
namespace {

class D88CErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Disk& disk = image.AddDisk(DiskWithTracks({0, 1}));
    disk.tracks[1][2].status = 0xB0;
    bytes = image.Build(&layout);
    c = d88_open_memory(bytes.data(), bytes.size());
    ASSERT_NE(c, nullptr);
  }
  void TearDown() override { d88_close(c); }

  ImageBuilder image;
  std::vector<DiskLayout> layout;
  Bytes bytes;
  d88_image* c = nullptr;
};

TEST_F(D88CErrorsTest, EachFailedCallLeavesItsReason) {
  uint8_t data[256];
  d88_record record;
  ASSERT_EQ(d88_track_records(c, 0, 0, &record, 1), 16);
  d88_record records[4];
  size_t lengths[4];
  d88_disk_info info;
  d88_report report;
  struct Case {
    const char* what;
    std::function<long long()> call;
    int code;
    bool read = false;  // a read call, which clears the report first
    long long result = 0;
  };
  const Case cases[] = {
      {"a disk past the last",
       [&] { return d88_read_sector(c, 7, 0, 0, 0, 1, 1, data, 256); },
       D88_ERR_ARGUMENT, true},
      {"a NULL buffer with room",
       [&] { return d88_read_sector(c, 0, 0, 0, 0, 1, 1, nullptr, 256); },
       D88_ERR_ARGUMENT, true},
      {"an ID byte out of range",
       [&] { return d88_read_sector(c, 0, 0, 256, 0, 1, 1, data, 256); },
       D88_ERR_ARGUMENT, true},
      {"a track past 163",
       [&] { return d88_track_records(c, 0, 164, records, 4); },
       D88_ERR_ARGUMENT},
      {"a NULL array with room",
       [&] { return d88_track_records(c, 0, 0, nullptr, 4); },
       D88_ERR_ARGUMENT},
      {"an absent track",
       [&] { return d88_track_records(c, 0, 5, records, 4); },
       D88_ERR_NO_SECTOR},
      {"no such sector",
       [&] { return d88_read_sector(c, 0, 0, 0, 0, 17, 1, data, 256); },
       D88_ERR_NO_SECTOR, true},
      {"another N",
       [&] { return d88_read_sector(c, 0, 0, 0, 0, 1, 2, data, 256); },
       D88_ERR_NO_SECTOR, true},
      {"a run that meets a missing sector",
       [&] {
         return d88_read_sectors(c, 0, 1, 0, 1, 16, 1, 1, 16, data, 256 * 2);
       },
       D88_ERR_NO_SECTOR, true, 256},
      {"no sector of that C, H and R",
       [&] { return d88_find_sector(c, 0, 9, 0, 1, &record); },
       D88_ERR_NO_SECTOR},
      {"a disk header of no disk",
       [&] {
         uint8_t header[688];
         return d88_disk_header(c, 1, header);
       },
       D88_ERR_ARGUMENT},
      {"a disk's info of no disk", [&] { return d88_get_disk(c, -1, &info); },
       D88_ERR_ARGUMENT},
      {"a NULL report", [&] { return d88_last_report(c, nullptr); },
       D88_ERR_ARGUMENT},
      {"a track in too little room",
       [&] { return d88_read_track(c, 0, 0, records, lengths, 4, data, 256); },
       D88_ERR_ARGUMENT, true, 16},
      {"a NULL length",
       [&] { return d88_record_data(c, &record, nullptr) != nullptr; },
       D88_ERR_ARGUMENT, true},
      {"a NULL findings array with room",
       [&] { return d88_check(c, nullptr, 3); }, D88_ERR_ARGUMENT},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // A read whose sector the dump marks as failed: its report names it,
    // until a read call clears it, failing or not.
    ASSERT_EQ(d88_read_sector(c, 0, 1, 0, 1, 3, 1, data, 256), 256u);
    ASSERT_EQ(d88_error(c), D88_OK);
    ASSERT_EQ(d88_last_report(c, &report), 1);
    ASSERT_EQ(report.failed_sector, 3);
    EXPECT_EQ(test.call(), test.result);
    EXPECT_EQ(d88_error(c), test.code);
    EXPECT_STRNE(d88_error_text(d88_error(c)), d88_error_text(D88_OK));
    ASSERT_EQ(d88_last_report(c, &report), 1);
    EXPECT_EQ(report.failed_sector, test.read ? -1 : 3);
    EXPECT_EQ(d88_disk_count(c), 1);
    EXPECT_EQ(d88_error(c), D88_OK);
  }
  EXPECT_EQ(d88_error(nullptr), D88_ERR_ARGUMENT);
  EXPECT_STREQ(d88_error_text(12345), "unknown error");
  EXPECT_EQ(d88_version_number(), unsigned{D88_VERSION_NUMBER});
}

TEST_F(D88CErrorsTest, CountQueriesAndRawAccess) {
  EXPECT_EQ(d88_track_records(c, 0, 1, nullptr, 0), 16);
  EXPECT_EQ(d88_error(c), D88_OK);
  EXPECT_EQ(d88_check(c, nullptr, 0), 1);  // the failed status
  EXPECT_EQ(d88_error(c), D88_OK);

  uint8_t header[688];
  ASSERT_EQ(d88_disk_header(c, 0, header), 1);
  EXPECT_EQ(Bytes(header, header + 688),
            Bytes(bytes.begin(), bytes.begin() + 688));
  EXPECT_EQ(d88_track_offset(c, 0, 1), layout[0].records[1][0]);
  EXPECT_EQ(d88_track_offset(c, 0, 2), 0u);
  EXPECT_EQ(d88_error(c), D88_OK);

  // A sector by C, H and R alone, on whatever track holds it.
  d88_record found;
  ASSERT_EQ(d88_find_sector(c, 0, 0, 1, 5, &found), 1);
  EXPECT_EQ(found.track, 1);
  EXPECT_EQ(found.index, 4);
  EXPECT_EQ(found.offset, layout[0].records[1][4]);
  // In memory the data is the caller's own bytes.
  size_t length = 0;
  const void* data = d88_record_data(c, &found, &length);
  EXPECT_EQ(data, bytes.data() + found.offset + 16);
  EXPECT_EQ(length, 256u);

  // A whole track in one call: every record and its data back to back.
  d88_record records[16];
  size_t lengths[16];
  Bytes all(16 * 256);
  ASSERT_EQ(
      d88_read_track(c, 0, 1, records, lengths, 16, all.data(), all.size()),
      16);
  EXPECT_EQ(d88_error(c), D88_OK);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lengths[i], 256u);
    EXPECT_EQ(Bytes(all.begin() + 256 * i, all.begin() + 256 * (i + 1)),
              image.disk(0).tracks[1][i].data);
  }
}

// Every call takes a NULL handle and answers with its empty result.
TEST(D88CNullTest, EveryCallTakesANullHandle) {
  d88_record record = {};
  d88_disk_info info;
  d88_report report;
  d88_finding finding;
  uint8_t data[688];
  size_t length = 7;
  EXPECT_EQ(d88_disk_count(nullptr), 0);
  EXPECT_EQ(d88_more_disks(nullptr), 0);
  EXPECT_EQ(d88_get_disk(nullptr, 0, &info), 0);
  EXPECT_EQ(d88_disk_header(nullptr, 0, data), 0);
  EXPECT_EQ(d88_track_offset(nullptr, 0, 0), 0u);
  EXPECT_EQ(d88_track_records(nullptr, 0, 0, &record, 1), 0);
  EXPECT_EQ(d88_find_sector(nullptr, 0, 0, 0, 1, &record), 0);
  EXPECT_EQ(d88_read_sector(nullptr, 0, 0, 0, 0, 1, 1, data, 256), 0u);
  EXPECT_EQ(d88_read_record(nullptr, &record, data, 256), 0u);
  EXPECT_EQ(d88_record_data(nullptr, &record, &length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(d88_read_track(nullptr, 0, 0, &record, &length, 1, data, 256), 0);
  EXPECT_EQ(d88_read_sectors(nullptr, 0, 0, 0, 0, 1, 1, 1, 16, data, 256), 0u);
  EXPECT_EQ(d88_last_report(nullptr, &report), 0);
  EXPECT_EQ(d88_read_failed(nullptr), 0);
  EXPECT_EQ(d88_truncated(nullptr), 0);
  EXPECT_EQ(d88_check(nullptr, &finding, 1), 0);
  EXPECT_EQ(d88_error(nullptr), D88_ERR_ARGUMENT);
}

// A finding's fields, each told apart: on the second disk, track 3, its
// record 5, a failed read.
TEST(D88CNullTest, AFindingNamesItsDiskTrackRecordOffsetAndValue) {
  ImageBuilder image;
  image.AddDisk(DiskWithTracks({0}));
  image.AddDisk(DiskWithTracks({2, 3}, 2)).tracks[3][5].status = 0xE0;
  std::vector<DiskLayout> layout;
  const Bytes bytes = image.Build(&layout);
  d88_image* c = d88_open_memory(bytes.data(), bytes.size());
  ASSERT_NE(c, nullptr);
  d88_finding found[2];
  ASSERT_EQ(d88_check(c, found, 2), 1);
  EXPECT_EQ(found[0].kind, D88_STATUS_FAILED);
  EXPECT_EQ(found[0].disk, 1);
  EXPECT_EQ(found[0].track, 3);
  EXPECT_EQ(found[0].record, 5);
  EXPECT_EQ(found[0].offset, layout[1].records[3][5]);
  EXPECT_EQ(found[0].value, 0xE0u);
  EXPECT_STREQ(d88_finding_text(found[0].kind),
               "a sector whose status records a failed read");
  d88_close(c);
}

TEST(D88COpenTest, OpenFailuresSetErrno) {
  TempDir dir;
  errno = 0;
  EXPECT_EQ(d88_open((dir / "missing.d88").string().c_str()), nullptr);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(d88_open(dir.path().string().c_str()), nullptr);
  EXPECT_EQ(errno, EISDIR);
  errno = 0;
  EXPECT_EQ(d88_open(nullptr), nullptr);
  EXPECT_EQ(errno, EINVAL);
  errno = 0;
  EXPECT_EQ(d88_open_memory(nullptr, 5), nullptr);
  EXPECT_EQ(errno, EINVAL);
#ifndef _WIN32
  // A pipe with no writer: opened without blocking, and turned away
  // (where the file system has pipes: the browser's build has none).
  const std::string fifo = (dir / "fifo").string();
  if (mkfifo(fifo.c_str(), 0600) == 0) {
    errno = 0;
    EXPECT_EQ(d88_open(fifo.c_str()), nullptr);
    EXPECT_EQ(errno, ESPIPE);
  }
#endif
}

// Disk 0's size field leads 2 GiB on; disks 1 and 2 lie past it.
TEST(D88COpenTest, AFileOver2GiBListsEveryDisk) {
  constexpr uint64_t First = 0x7FFFF000;
  ImageBuilder first;
  first.AddDisk(DiskWithTracks({0})).sizeField = static_cast<int32_t>(First);
  ImageBuilder rest;
  rest.AddDisk(DiskWithTracks({0}, 2));
  rest.AddDisk(DiskWithTracks({1}, 3));
  const Bytes head = first.Build();
  const Bytes tail = rest.Build();
  TempDir dir;
  const std::filesystem::path path = dir / "big.d88";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), head.size());
    out.seekp(static_cast<std::streamoff>(First));
    out.write(reinterpret_cast<const char*>(tail.data()), tail.size());
    if (!out) GTEST_SKIP() << "no room for a sparse file of 2 GiB here";
  }
  {
    // The browser's build runs on a file system whose positional reads
    // reach no offset past 2 GiB: there no file of the library does.
    int64_t size = 0;
    const platform::FileHandle file =
        platform::OpenForReading(path.c_str(), &size);
    uint8_t byte = 0;
    int32_t got = 0;
    const int64_t last = static_cast<int64_t>(First + tail.size() - 1);
    const bool read = file != platform::NoFile &&
                      platform::ReadAt(file, last, &byte, 1, &got) &&
                      got == 1 && byte == tail.back();
    if (file != platform::NoFile) platform::CloseFile(file);
    if (!read) GTEST_SKIP() << "this build reads nothing past 2 GiB";
  }
  d88_image* c = d88_open(path.string().c_str());
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(d88_disk_count(c), 3);
  d88_disk_info info;
  ASSERT_EQ(d88_get_disk(c, 2, &info), 1);
  EXPECT_GT(info.offset, uint64_t{INT32_MAX});
  uint8_t data[256];
  ASSERT_EQ(d88_read_sector(c, 2, 1, 0, 1, 1, 1, data, 256), 256u);
  EXPECT_EQ(Bytes(data, data + 256), rest.disk(1).Find(1, 1)->data);
  d88_close(c);
}

}  // namespace
}  // namespace test
}  // namespace d88
