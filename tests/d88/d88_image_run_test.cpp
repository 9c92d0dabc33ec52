// Runs of sectors across a track and on to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

TEST_P(D88ImageTest, ReadSectorsRunsAcrossTracks) {
  image.AddDisk(DiskWithTracks({25, 26}));
  OpenAndSelect();
  uint8_t buffer[6 * 256];
  // Track 25 gives sectors 13 to 16, then track 26 gives 1 and 2. The crossing goes from C 12, H 1
  // to C 13, H 0, so the run must step the IDs it searches for along with the track.
  ASSERT_EQ(reader.ReadSectors(25, 12, 1, 13, 1, buffer, sizeof buffer),
            6 * 256);
  EXPECT_EQ(Bytes(buffer, buffer + sizeof buffer),
            image.disk(0).RunBytes(25, 13, 6 * 256));
}

// Only the last sector of the range moves a run to the next track; the
// range is not checked.
TEST_P(D88ImageTest, ReadSectorsStepsByTheSectorRange) {
  struct Case {
    const char* what;
    int32_t first, last;  // the sector range
    int32_t r;            // the run's first sector, on track 0
    int32_t sectors;      // asked for
    std::vector<std::pair<int, int>> read;  // (track, r) delivered, in order
  };
  // Where 16 sectors are asked for, the run is meant to end early, at the first sector it can't
  // find. From 6 with last 4, it numbers on to 16 and stops at 17: 11 sectors. With first 5 and
  // last 3, it reads 2 and 3, then 5 to 16 of track 1: 14 sectors.
  const Case cases[] = {
      {"range 3 to 4: on from sector 4 to sector 3 of track 1",
       3,
       4,
       4,
       3,
       {{0, 4}, {1, 3}, {1, 4}}},
      {"a start above the last sector numbers on in the same track",
       1,
       4,
       6,
       16,
       {{0, 6},
        {0, 7},
        {0, 8},
        {0, 9},
        {0, 10},
        {0, 11},
        {0, 12},
        {0, 13},
        {0, 14},
        {0, 15},
        {0, 16}}},
      {"a start above every sector of the track reads nothing",
       1,
       16,
       17,
       1,
       {}},
      {"a first sector above the last restarts above it",
       5,
       3,
       2,
       16,
       {{0, 2},
        {0, 3},
        {1, 5},
        {1, 6},
        {1, 7},
        {1, 8},
        {1, 9},
        {1, 10},
        {1, 11},
        {1, 12},
        {1, 13},
        {1, 14},
        {1, 15},
        {1, 16}}},
  };
  image.AddDisk(DiskWithTracks({0, 1}));
  OpenAndSelect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one reader, so each sets its own range before its run.
    reader.SetSectorRange(c.first, c.last);
    // Room for the largest `sectors` value in the table; a case that asks for more needs a larger
    // buffer.
    uint8_t buffer[16 * 256];
    const int32_t got =
        reader.ReadSectors(0, 0, 0, c.r, 1, buffer, c.sectors * 256);
    Bytes expected;
    for (const auto& [track, r] : c.read)
      expected.insert(expected.end(), Data(track, r).begin(),
                      Data(track, r).end());
    // Must stop the test on a mismatch, since `got` bounds the bytes compared next.
    ASSERT_EQ(got, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(Bytes(buffer, buffer + got), expected);
  }
}

TEST_P(D88ImageTest, ReadSectorsCountsOnlyWholeSectors) {
  struct Case {
    const char* what;
    int missing;      // sector of track 0 removed, or 0
    int shortSector;  // sector of track 0 holding only 100 bytes, or 0
    int32_t total;
    int32_t expected;
  };
  // A sector's share is 256 bytes, or what is left of the total in the last chunk. A total of 300
  // takes 44 bytes of sector 2. A sector of 100 bytes ends the run when 256 are due, and its bytes
  // don't count, but it satisfies a last chunk of 100.
  const Case cases[] = {
      {"complete run", 0, 0, 4 * 256, 4 * 256},
      {"short last chunk", 0, 0, 300, 300},
      {"first sector missing", 1, 0, 4 * 256, 0},
      {"third sector missing", 3, 0, 4 * 256, 2 * 256},
      {"third sector shorter than its share", 0, 3, 4 * 256, 2 * 256},
      {"short sector that holds the last chunk", 0, 2, 256 + 100, 356},
      {"nothing asked", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new image for each case, because the removal or shortening below changes the disk.
    ImageBuilder builder;
    Disk& disk = builder.AddDisk(DiskWithTracks({0}));
    if (c.missing != 0) disk.RemoveSector(0, c.missing);
    if (c.shortSector != 0) disk.Find(0, c.shortSector)->data.resize(100);
    ASSERT_TRUE(OpenBytes(builder.Build()));
    ASSERT_TRUE(reader.SelectDisk(0));
    uint8_t buffer[4 * 256];
    EXPECT_EQ(reader.ReadSectors(0, 0, 0, 1, 1, buffer, c.total), c.expected);
    const Bytes run = disk.RunBytes(0, 1, c.expected);
    EXPECT_EQ(Bytes(buffer, buffer + c.expected), run);
  }
}

TEST_P(D88ImageTest, OversizedSectorGivesItsShare) {
  Disk& disk = image.AddDisk(DiskWithTracks({0}));
  // N stays 1, so the share is still 256 bytes: sector 3 must land at offset 512, not at 556
  // behind the 44 extra bytes.
  disk.Find(0, 2)->data.resize(300, 0x77);
  OpenAndSelect();
  uint8_t buffer[3 * 256];
  ASSERT_EQ(reader.ReadSectors(0, 0, 0, 1, 1, buffer, sizeof buffer), 768);
  EXPECT_EQ(Bytes(buffer, buffer + 768), disk.RunBytes(0, 1, 768));
}

TEST_P(D88ImageTest, UnusualSizeCodesAreSafe) {
  image.AddDisk(DiskWithTracks({0}));
  OpenAndSelect();
  uint8_t buffer[256];
  // N is one byte in a record, so -1 and 300 fit none, and cut to a byte they would become 255 and
  // 44. As a shift count for the sector size, -1, 40 and 300 are all undefined on a 32-bit value.
  EXPECT_EQ(reader.ReadSectors(0, 0, 0, 1, -1, buffer, 256), 0);
  EXPECT_EQ(reader.ReadSectors(0, 0, 0, 1, 40, buffer, 256), 0);
  EXPECT_EQ(reader.ReadSectors(0, 0, 0, 1, 300, buffer, 256), 0);
}

}  // namespace
}  // namespace test
}  // namespace d88
