// A track's records with all their fields, a record's data, a disk's header
// fields, and the disk's end, which no walk passes.
#include <gtest/gtest.h>

#include <vector>

#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

TEST_P(D88ImageTest, RecordsCarryEveryFieldInFileOrderDuplicatesIncluded) {
  Disk& disk = image.AddDisk(DiskWithTracks({4}));
  std::vector<SectorRecord>& track = disk.tracks[4];
  track[2].status = 0xB0;
  track[3].deletedMark = 0x10;
  track[3].status = 0x10;
  SectorRecord copy = track[5];
  copy.data[0] ^= 0xFF;
  track.push_back(copy);  // sector 6 again, with other data
  track.push_back(Record(2, 0, 1, 0, Bytes(128, 0x11)));
  OpenAndSelect();

  TrackRecord records[32];
  ASSERT_EQ(reader.ReadTrackRecords(4, records, 32), 18);
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    const SectorRecord& want = track[i];
    EXPECT_EQ(records[i].c, want.c);
    EXPECT_EQ(records[i].h, want.h);
    EXPECT_EQ(records[i].r, want.r);
    EXPECT_EQ(records[i].n, want.n);
    EXPECT_EQ(records[i].count, 18);
    EXPECT_EQ(records[i].deleted, want.deletedMark);
    EXPECT_EQ(records[i].status, want.status);
    EXPECT_EQ(records[i].length, want.data.size());
    EXPECT_EQ(records[i].offset, static_cast<int64_t>(layout[0].records[4][i]));
    uint8_t data[300];
    ASSERT_EQ(reader.ReadRecord(records[i], data, sizeof data),
              static_cast<int32_t>(want.data.size()));
    EXPECT_EQ(Bytes(data, data + want.data.size()), want.data);
  }
  EXPECT_TRUE(records[2].Failed());
  EXPECT_FALSE(records[3].Failed());
  // Fewer places than records: as many as fit, and the true count.
  TrackRecord few[3];
  EXPECT_EQ(reader.ReadTrackRecords(4, few, 3), 18);
  EXPECT_EQ(few[2].r, 3);
  EXPECT_EQ(reader.ReadTrackRecords(5, records, 32), 0);
  EXPECT_EQ(reader.ReadTrackRecords(164, records, 32), 0);
}

TEST_P(D88ImageTest, NoWalkRunsIntoTheNextDisk) {
  // The disk's last track claims 16 records but holds one; the next disk's
  // header follows, whose name bytes would read as a second ID.
  Disk& disk = image.AddDisk(DiskWithTracks({0, 1}));
  disk.tracks[1].resize(1);
  disk.tracks[1][0].sectorCount = 16;
  image.AddDisk(DiskWithTracks({0}, 2)).SetName("NEXTDISK");
  OpenAndSelect();
  uint8_t ids[64];
  EXPECT_EQ(reader.ReadTrackIds(1, ids, sizeof ids), 4);
  TrackRecord records[16];
  EXPECT_EQ(reader.ReadTrackRecords(1, records, 16), 1);
  uint8_t buffer[256];
  // 'N', 'E', 'X', 'T' would be C, H, R and N of a record there.
  EXPECT_EQ(reader.ReadSector(1, 'N', 'E', 'X', 'T', buffer, 256), 0);
  EXPECT_EQ(reader.ReadSector(1, 0, 1, 2, 1, buffer, 256), 0);
  EXPECT_FALSE(reader.Truncated());
  EXPECT_FALSE(reader.LastReadReport().Duplicated());
}

TEST_P(D88ImageTest, DiskInfoComesFromEachHeaderWithoutSelecting) {
  Disk& first = image.AddDisk(DiskWithTracks({0}));
  first.SetName("SIXTEEN CHARS!!!");
  first.mediaType = 0x20;
  Disk& second = image.AddDisk(DiskWithTracks({0}, 2));
  second.SetName("B");
  ASSERT_TRUE(OpenImage());
  std::vector<uint8_t> bytes = image.Build();
  DiskInfo info;
  ASSERT_TRUE(reader.GetDisk(0, &info));
  EXPECT_STREQ(info.name, "SIXTEEN CHARS!!!");
  EXPECT_EQ(info.media, 0x20);
  EXPECT_FALSE(info.writeProtected);
  EXPECT_EQ(info.offset, 0);
  ASSERT_TRUE(reader.GetDisk(1, &info));
  EXPECT_STREQ(info.name, "B");
  EXPECT_EQ(info.offset, static_cast<int64_t>(layout[1].start));
  EXPECT_EQ(info.size, static_cast<int32_t>(layout[1].size));
  EXPECT_FALSE(reader.GetDisk(2, &info));
  EXPECT_FALSE(reader.GetDisk(-1, &info));
  EXPECT_EQ(reader.CurrentDisk(), -1);
}

TEST_P(D88ImageTest, RecordDataStopsWhereTheFileEnds) {
  image.AddDisk(DiskWithTracks({0}));
  Bytes bytes = Build();
  bytes.resize(layout[0].records[0][15] + 16 + 100);  // cut inside sector 16
  ASSERT_TRUE(OpenBytes(bytes));
  ASSERT_TRUE(reader.SelectDisk(0));
  TrackRecord records[16];
  ASSERT_EQ(reader.ReadTrackRecords(0, records, 16), 16);
  uint8_t data[256];
  EXPECT_EQ(reader.ReadRecord(records[15], data, 256), 100);
  EXPECT_TRUE(reader.Truncated());
  // A record of another disk, or none selected, reads nothing.
  TrackRecord outside = records[0];
  outside.offset = 10;
  EXPECT_EQ(reader.ReadRecord(outside, data, 256), 0);
  ASSERT_FALSE(reader.SelectDisk(5));
  EXPECT_EQ(reader.ReadRecord(records[0], data, 256), 0);
}

}  // namespace
}  // namespace test
}  // namespace d88
