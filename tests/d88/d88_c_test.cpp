// The C interface, as a program outside the project uses it: every field of
// a record, duplicates and statuses, a cut file, the disk's end, memory and
// file alike, and every bad argument answered as a result.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "d88/d88.h"
#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

class D88CTest : public D88ImageTest {
 protected:
  // Opens the built image through the C interface, from a file or memory.
  d88_image* OpenC() {
    bytes = Build();
    if (GetParam() == From::Memory)
      return d88_open_memory(bytes.data(), bytes.size());
    EXPECT_TRUE(d88test::WriteFile(path, bytes));
    return d88_open(path.string().c_str());
  }
  Bytes bytes;
};

INSTANTIATE_TEST_SUITE_P(Sources, D88CTest,
                         ::testing::Values(From::File, From::Memory),
                         [](const ::testing::TestParamInfo<From>& info) {
                           return info.param == From::File ? "File" : "Memory";
                         });

TEST_P(D88CTest, DisksRecordsAndDataOfEveryKind) {
  Disk& first = image.AddDisk(DiskWithTracks({0, 1}));
  first.SetName("FIRST");
  first.mediaType = 0x10;
  std::vector<SectorRecord>& track = first.tracks[1];
  track[0].status = 0xB0;
  track[1].deletedMark = 0x10;
  SectorRecord copy = track[2];
  copy.data[7] ^= 1;
  track.push_back(copy);
  image.AddDisk(DiskWithTracks({5}, 2)).SetName("SECOND");
  d88_image* c = OpenC();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(d88_disk_count(c), 2);
  EXPECT_EQ(d88_more_disks(c), 0);

  d88_disk_info info;
  ASSERT_EQ(d88_get_disk(c, 1, &info), 1);
  EXPECT_STREQ(info.name, "SECOND");
  EXPECT_EQ(info.offset, layout[1].start);
  EXPECT_EQ(info.size, layout[1].size);
  ASSERT_EQ(d88_get_disk(c, 0, &info), 1);
  EXPECT_EQ(info.media, 0x10);

  d88_record records[20];
  ASSERT_EQ(d88_track_records(c, 0, 1, records, 20), 17);
  for (int i = 0; i < 17; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].c, track[i].c);
    EXPECT_EQ(records[i].h, track[i].h);
    EXPECT_EQ(records[i].r, track[i].r);
    EXPECT_EQ(records[i].n, track[i].n);
    EXPECT_EQ(records[i].count, 17);
    EXPECT_EQ(records[i].density, 0);
    EXPECT_EQ(records[i].deleted, track[i].deletedMark);
    EXPECT_EQ(records[i].status, track[i].status);
    EXPECT_EQ(records[i].length, track[i].data.size());
    EXPECT_EQ(records[i].offset, layout[0].records[1][i]);
    uint8_t data[256];
    ASSERT_EQ(d88_read_record(c, &records[i], data, sizeof data), 256u);
    EXPECT_EQ(Bytes(data, data + 256), track[i].data);
  }
  // The first copy of sector 3 is the sector; the dump's verdict names it.
  uint8_t data[256];
  ASSERT_EQ(d88_read_sector(c, 0, 1, 0, 1, 3, 1, data, 256), 256u);
  EXPECT_EQ(Bytes(data, data + 256), track[2].data);
  d88_report report;
  ASSERT_EQ(d88_last_report(c, &report), 1);
  EXPECT_EQ(report.duplicate_track, 1);
  EXPECT_EQ(report.duplicate_sector, 3);
  EXPECT_EQ(report.failed_track, -1);
  // A run across the tracks: sectors 15 and 16 of track 0, then 1 and 2 of
  // track 1, whose sector 1 the dump marks.
  uint8_t run[1024];
  ASSERT_EQ(d88_read_sectors(c, 0, 0, 0, 0, 15, 1, 1, 16, run, 1024), 1024u);
  EXPECT_EQ(Bytes(run + 512, run + 768), track[0].data);
  ASSERT_EQ(d88_last_report(c, &report), 1);
  EXPECT_EQ(report.failed_track, 1);
  EXPECT_EQ(report.failed_sector, 1);
  // The second disk, then the first again: each call selects its disk.
  EXPECT_EQ(d88_track_records(c, 1, 5, records, 20), 16);
  EXPECT_EQ(d88_track_records(c, 0, 0, records, 2), 16);
  EXPECT_EQ(d88_read_failed(c), 0);
  EXPECT_EQ(d88_truncated(c), 0);
  d88_close(c);
}

TEST_P(D88CTest, ACutFileAndTheDiskEnd) {
  // The last track claims 16 records but holds one; a second disk follows.
  Disk& disk = image.AddDisk(DiskWithTracks({0, 1}));
  disk.tracks[1].resize(1);
  disk.tracks[1][0].sectorCount = 16;
  image.AddDisk(DiskWithTracks({0}, 2));
  d88_image* c = OpenC();
  ASSERT_NE(c, nullptr);
  d88_record records[16];
  EXPECT_EQ(d88_track_records(c, 0, 1, records, 16), 1);
  d88_close(c);

  // A file cut inside a sector of its only disk.
  image = ImageBuilder();
  image.AddDisk(DiskWithTracks({0}));
  Bytes whole = image.Build(&layout);
  whole.resize(layout[0].records[0][3] + 16 + 10);
  d88_image* cut = d88_open_memory(whole.data(), whole.size());
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(d88_track_records(cut, 0, 0, records, 16), 4);
  uint8_t data[256];
  EXPECT_EQ(d88_read_record(cut, &records[3], data, 256), 10u);
  EXPECT_EQ(d88_truncated(cut), 1);
  d88_finding findings[4];
  ASSERT_GE(d88_check(cut, findings, 4), 1);
  EXPECT_EQ(findings[0].kind, D88_DISK_PAST_FILE_END);
  d88_close(cut);
}

TEST(D88CInterfaceTest, BadArgumentsAreResults) {
  EXPECT_EQ(d88_open(nullptr), nullptr);
  EXPECT_EQ(d88_open("/no/such/file.d88"), nullptr);
  EXPECT_EQ(d88_open_memory(nullptr, 5), nullptr);
  d88_close(nullptr);
  EXPECT_STREQ(d88_version(), D88_VERSION_STRING);
  EXPECT_EQ(d88_disk_count(nullptr), 0);
  EXPECT_EQ(d88_more_disks(nullptr), 0);
  d88_disk_info info;
  EXPECT_EQ(d88_get_disk(nullptr, 0, &info), 0);
  d88_record record = {};
  uint8_t data[16];
  EXPECT_EQ(d88_track_records(nullptr, 0, 0, &record, 1), 0);
  EXPECT_EQ(d88_read_sector(nullptr, 0, 0, 0, 0, 1, 1, data, 16), 0u);
  EXPECT_EQ(d88_read_record(nullptr, &record, data, 16), 0u);
  EXPECT_EQ(d88_check(nullptr, nullptr, 0), 0);
  EXPECT_STREQ(d88_finding_text(0), "");
  // An empty image: no disk, and every index out of range.
  d88_image* empty = d88_open_memory(nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(d88_disk_count(empty), 0);
  for (int disk : {-1, 0, 64, 1 << 30}) {
    EXPECT_EQ(d88_get_disk(empty, disk, &info), 0);
    EXPECT_EQ(d88_track_records(empty, disk, 0, &record, 1), 0);
    EXPECT_EQ(d88_read_sector(empty, disk, 0, 0, 0, 1, 1, data, 16), 0u);
  }
  EXPECT_EQ(d88_read_record(empty, &record, data, 16), 0u);
  d88_close(empty);
}

}  // namespace
}  // namespace test
}  // namespace d88
