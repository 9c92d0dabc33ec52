// The reader's stream (ImageStream) and its window: walks that start inside
// it and run past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

// A walk that starts inside the bytes the window holds and runs past them
// reads on at the right offset: track 3's entry points into track 0,
// whose first eight records the window holds after a read there. Track 4's
// points two records further into that window: its walk past the window's
// end keeps the bytes from its start, moved to the window's start, and a
// second walk through them finds what lies there.
TEST_P(D88ImageTest, WalkFromInsideTheWindowReadsOnAtTheRightOffset) {
  Disk& disk = image.AddDisk(DiskWithTracks({0, 1}));
  Build();  // for the layout
  // Track 2 ends track 0's expected span after eight records.
  disk.trackOffsetOverrides[2] =
      static_cast<int32_t>(layout[0].records[0][8] - layout[0].start);
  disk.trackOffsetOverrides[3] =
      static_cast<int32_t>(layout[0].records[0][4] - layout[0].start);
  disk.trackOffsetOverrides[4] =
      static_cast<int32_t>(layout[0].records[0][6] - layout[0].start);
  OpenAndSelect();
  uint8_t buffer[256];
  ASSERT_EQ(Read(0, 1, buffer, 256), 256);
  for (const int r : {6, 12, 16}) {
    SCOPED_TRACE(r);
    ASSERT_EQ(reader.ReadSector(3, 0, 0, r, 1, buffer, 256), 256);
    EXPECT_EQ(Bytes(buffer, buffer + 256), Data(0, r));
  }
  // Sixteen records from the fifth reach into track 1.
  ASSERT_EQ(reader.ReadSector(3, 0, 1, 4, 1, buffer, 256), 256);
  EXPECT_EQ(Bytes(buffer, buffer + 256), Data(1, 4));
  // Track 4's walk runs past the window's end; then again through the
  // bytes it kept.
  for (const int r : {6, 5, 6}) {
    SCOPED_TRACE(r);
    ASSERT_EQ(reader.ReadSector(4, 0, 1, r, 1, buffer, 256), 256);
    EXPECT_EQ(Bytes(buffer, buffer + 256), Data(1, r));
  }
}

// A walk that outruns its expected span reads on in growing steps: on a
// track of 20,000 records whose disk ends, by its size field, 100 records
// in, the walk to the last record takes a handful of reads, where steps of
// a fixed 4 KiB would take about 80.
TEST(ImageReadsTest, WalkPastItsSpanReadsInGrowingSteps) {
  ImageBuilder image;
  Disk& disk = image.AddDisk(Disk());
  std::vector<SectorRecord>& track = disk.tracks[0];
  for (int i = 0; i < 20000; ++i) track.push_back(Record(9, 9, 9, 9, {}));
  track.back() = Record(0, 0, 1, 1, Bytes(256, 0x42));
  // Track 1 said to start 100 records in: the walk expects track 0 to end
  // there, and runs on to the disk's end.
  disk.trackOffsetOverrides[1] = static_cast<int32_t>(
      d88test::HeaderSize + 100 * d88test::RecordHeaderSize);
  d88test::FaultySource source(image.Build(), 0);
  D88Image reader;
  ASSERT_TRUE(reader.Open(source));
  ASSERT_TRUE(reader.SelectDisk(0));
  const int before = source.Reads();
  uint8_t buffer[256];
  ASSERT_EQ(reader.ReadSector(0, 0, 0, 1, 1, buffer, 256), 256);
  EXPECT_EQ(buffer[255], 0x42);
  EXPECT_LE(source.Reads() - before, 12);
  EXPECT_FALSE(reader.ReadFailed());
}

}  // namespace
}  // namespace test
}  // namespace d88
