// Reading one sector, and the record walk behind it, whatever the records say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

TEST_P(D88ImageTest, ReadSectorFindsRecordsByAllFourIds) {
  Disk& disk = image.AddDisk(DiskWithTracks({3}));
  std::vector<SectorRecord>& track = disk.tracks[3];
  // Decoys in front: the same C, H and R with another N, and other C or H.
  track.insert(track.begin(), Record(1, 1, 5, 2, Bytes(512, 0xAA)));
  track.insert(track.begin(), Record(0, 1, 5, 1, Bytes(256, 0xBB)));
  track.insert(track.begin(), Record(1, 0, 5, 1, Bytes(256, 0xCC)));
  std::swap(track[3], track[10]);  // sectors out of order
  OpenAndSelect();

  uint8_t buffer[600];
  ASSERT_EQ(Read(3, 5, buffer, 600), 256);
  EXPECT_EQ(Bytes(buffer, buffer + 256), Data(3, 5));
  ASSERT_EQ(Read(3, 5, buffer, 600, /*n=*/2), 512);
  EXPECT_EQ(buffer[0], 0xAA);
  for (int r = 1; r <= 16; ++r) {
    SCOPED_TRACE(r);
    ASSERT_EQ(Read(3, r, buffer, 600), 256);
    EXPECT_EQ(Bytes(buffer, buffer + 256), Data(3, r));
  }
  EXPECT_EQ(Read(3, 17, buffer, 600), 0);
  EXPECT_EQ(Read(3, 5, buffer, 600, /*n=*/3), 0);
}

// A search starts where the last one on its track stopped: in any order of
// reads each sector is found, and on a track that holds an ID twice the
// first copy is, wherever the reads before it stopped.
TEST_P(D88ImageTest, EveryOrderOfReadsFindsTheFirstCopy) {
  Disk& disk = image.AddDisk(DiskWithTracks({3, 4}));
  SectorRecord copy = disk.tracks[4][2];  // sector 3, again at the end
  copy.data.assign(256, 0x5A);
  disk.tracks[4].push_back(copy);
  OpenAndSelect();
  uint8_t buffer[256];
  const std::vector<int> orders[] = {
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 3},
      {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
      {9, 3, 16, 1, 3, 8, 2, 3}};
  for (int track : {3, 4})
    for (const std::vector<int>& order : orders)
      for (int r : order) {
        SCOPED_TRACE(testing::Message() << "track " << track << " R " << r);
        ASSERT_EQ(Read(track, r, buffer, 256), 256);
        EXPECT_EQ(Bytes(buffer, buffer + 256), Data(track, r));
        EXPECT_EQ(reader.LastReadReport().Duplicated(), track == 4 && r == 3);
      }
}

TEST_P(D88ImageTest, ReadSectorStopsAtMax) {
  image.AddDisk(DiskWithTracks({0}));
  OpenAndSelect();
  uint8_t buffer[256];
  std::memset(buffer, 0x5A, sizeof buffer);
  ASSERT_EQ(Read(0, 2, buffer, 10), 10);
  EXPECT_EQ(Bytes(buffer, buffer + 10),
            Bytes(Data(0, 2).begin(), Data(0, 2).begin() + 10));
  EXPECT_EQ(buffer[10], 0x5A);
  EXPECT_EQ(Read(0, 2, buffer, 0), 0);
  EXPECT_EQ(Read(0, 2, buffer, -5), 0);
}

TEST_P(D88ImageTest, TrackGuardTurnsAwayAbsentAndOutlyingTracks) {
  Disk& disk = image.AddDisk(DiskWithTracks({0, 1}));
  const int32_t size = 688 + 2 * 16 * 272;
  disk.trackOffsetOverrides[1] = size + 1;  // past the disk's size
  disk.trackOffsetOverrides[5] = size;      // passes, but the file ends there
  disk.trackOffsetOverrides[6] = -689;      // before the file
  // Past the disk's size, but inside the file: on the next disk's track 0,
  // whose records (C 0, H 0) are asked for below.
  disk.trackOffsetOverrides[7] = size + 688;
  image.AddDisk(DiskWithTracks({0}, 2)).sizeField = 688 + 16 * 272;
  ASSERT_TRUE(OpenImage());
  ASSERT_TRUE(reader.SelectDisk(0));
  uint8_t buffer[256];
  EXPECT_EQ(Read(0, 1, buffer, 256), 256);
  for (int track : {-1, 1, 2, 3, 5, 6, 7, 164, 1000}) {
    SCOPED_TRACE(track);
    EXPECT_EQ(Read(track, 1, buffer, 256), 0);
    EXPECT_EQ(reader.ReadSector(track, 0, 0, 1, 1, buffer, 256), 0);
    EXPECT_EQ(reader.ReadTrackIds(track, buffer, 256), 0);
  }
}

TEST_P(D88ImageTest, TrackAtTheDiskSizeHoldsNothingOfTheBytesBehind) {
  Disk& disk = image.AddDisk(DiskWithTracks({0}));
  // The size field ends the disk where track 0 begins: the guard lets the
  // track through, and the walk finds no record inside the disk.
  disk.sizeField = 688;
  OpenAndSelect();
  uint8_t buffer[256];
  EXPECT_EQ(Read(0, 1, buffer, 256), 0);
  EXPECT_EQ(reader.ReadTrackIds(0, buffer, 256), 0);
  EXPECT_FALSE(reader.Truncated());
}

TEST_P(D88ImageTest, EmptyTrackHasNoSectors) {
  Disk& disk = image.AddDisk(DiskWithTracks({4}));
  for (SectorRecord& record : disk.tracks[4]) record.sectorCount = 0;
  OpenAndSelect();
  uint8_t buffer[256];
  EXPECT_EQ(Read(4, 1, buffer, 256), 0);
  EXPECT_EQ(reader.ReadTrackIds(4, buffer, 256), 0);
}

TEST_P(D88ImageTest, WalkEndsAtTheRecordCount) {
  Disk& disk = image.AddDisk(DiskWithTracks({0, 1}));
  // Track 0 says it holds 4 records: sector 5 lies beyond them.
  for (SectorRecord& record : disk.tracks[0]) record.sectorCount = 4;
  OpenAndSelect();
  uint8_t buffer[256];
  EXPECT_EQ(Read(0, 4, buffer, 256), 256);
  EXPECT_EQ(Read(0, 5, buffer, 256), 0);
  EXPECT_EQ(reader.ReadTrackIds(0, buffer, 256), 16);
}

TEST_P(D88ImageTest, ReadTrackIdsListsWholeEntriesInFileOrder) {
  Disk& disk = image.AddDisk(DiskWithTracks({9}));
  std::vector<SectorRecord>& track = disk.tracks[9];
  track.resize(3);
  track.push_back(Record(7, 0, 1, 3, Bytes(10)));
  std::swap(track[0], track[2]);
  OpenAndSelect();
  const Bytes all = {4, 1, 3, 1, 4, 1, 2, 1, 4, 1, 1, 1, 7, 0, 1, 3};
  struct Case {
    int32_t max;
    int32_t expected;
  };
  for (const Case c : {Case{64, 16}, Case{16, 16}, Case{15, 12}, Case{6, 4},
                       Case{3, 0}, Case{0, 0}, Case{-4, 0}}) {
    SCOPED_TRACE(c.max);
    uint8_t buffer[64] = {};
    ASSERT_EQ(reader.ReadTrackIds(9, buffer, c.max), c.expected);
    EXPECT_EQ(Bytes(buffer, buffer + c.expected),
              Bytes(all.begin(), all.begin() + c.expected));
  }
}

// A record's data-length field decides where the walk goes next, whatever
// the data really holds. Track 0 holds sectors 1 to 3, each with 256 bytes
// of one value (0xE1, 0xE2, 0xE3); bytes of that data read as a record
// header match no sector and send the walk past the end of the file.
TEST_P(D88ImageTest, LyingDataLengthsSteerTheWalk) {
  struct Case {
    const char* what;
    int r;            // the sector whose field lies
    uint16_t length;  // what it claims
    int32_t readR1;   // ReadSector(r 1) with room for 512 bytes
    int32_t readR3;   // ReadSector(r 3) with room for 70000 bytes
    int32_t run;      // ReadSectors from r 1, three sectors
    Bytes ids;        // ReadTrackIds
  };
  const Bytes whole = {0, 0, 1, 1, 0, 0, 2, 1, 0, 0, 3, 1};
  const Case cases[] = {
      // Sector 1 gives its first 100 bytes; the walk then reads its own
      // data as the next header.
      {"fewer than follow",
       1,
       100,
       100,
       0,
       0,
       {0, 0, 1, 1, 0xE1, 0xE1, 0xE1, 0xE1}},
      // Sector 1 gives its data and the first 44 bytes of sector 2's
      // record as its own; the walk lands inside sector 2's data.
      {"more than follow",
       1,
       300,
       300,
       0,
       256,
       {0, 0, 1, 1, 0xE2, 0xE2, 0xE2, 0xE2}},
      // Sector 1 is found with nothing in it.
      {"none", 1, 0, 0, 0, 0, {0, 0, 1, 1, 0xE1, 0xE1, 0xE1, 0xE1}},
      // The last record claims more than the file holds: it gives what is
      // there, and that is no read failure.
      {"past the end of the file", 3, 65535, 256, 256, 3 * 256, whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuilder builder;
    Disk& disk = builder.AddDisk(Disk());
    for (uint8_t r = 1; r <= 3; ++r)
      disk.tracks[0].push_back(
          Record(0, 0, r, 1, Bytes(256, static_cast<uint8_t>(0xE0 + r))));
    disk.Find(0, c.r)->dataLength = c.length;
    ASSERT_TRUE(OpenBytes(builder.Build()));
    ASSERT_TRUE(reader.SelectDisk(0));
    static uint8_t buffer[70000];
    ASSERT_EQ(Read(0, 1, buffer, 512), c.readR1);
    if (c.readR1 > 0) {
      Bytes expected(256, 0xE1);
      if (c.readR1 > 256) {
        // Sector 2's record header, then its data.
        const Bytes header = {0, 0, 2, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        expected.insert(expected.end(), header.begin(), header.end());
        expected.resize(c.readR1, 0xE2);
      }
      expected.resize(c.readR1);
      EXPECT_EQ(Bytes(buffer, buffer + c.readR1), expected);
    }
    EXPECT_EQ(Read(0, 3, buffer, 70000), c.readR3);
    EXPECT_EQ(reader.ReadSectors(0, 0, 0, 1, 1, buffer, 3 * 256), c.run);
    ASSERT_EQ(reader.ReadTrackIds(0, buffer, 64),
              static_cast<int32_t>(c.ids.size()));
    EXPECT_EQ(Bytes(buffer, buffer + c.ids.size()), c.ids);
    EXPECT_FALSE(reader.ReadFailed());
  }
}

// Offsets near the 32-bit limit must not overflow when they are added.
TEST_P(D88ImageTest, LargeOffsetsAreReadsOutsideTheFile) {
  image.AddDisk(DiskWithTracks({0}));
  Disk& second = image.AddDisk(DiskWithTracks({0}));
  second.sizeField = INT32_MAX;
  second.trackOffsetOverrides[1] = INT32_MAX;
  ASSERT_TRUE(OpenImage());
  ASSERT_EQ(reader.DiskCount(), 2);
  ASSERT_TRUE(reader.SelectDisk(1));
  uint8_t buffer[256];
  EXPECT_EQ(reader.ReadSector(1, 0, 1, 1, 1, buffer, 256), 0);
  EXPECT_EQ(reader.ReadTrackIds(1, buffer, 256), 0);
  EXPECT_EQ(Read(0, 1, buffer, 256), 256);
}

// Tracks as long as the record count allows, and counts that never meet
// the walk's position: every walk still ends, at the count or at the end
// of the file.
TEST_P(D88ImageTest, LongAndEndlessWalksEnd) {
  Disk& disk = image.AddDisk(Disk());
  std::vector<SectorRecord>& full = disk.tracks[0];
  for (int i = 0; i < 65535; ++i) {
    full.push_back(Record(9, 9, 9, 9, {}));  // zero-length decoys
  }
  full.back() = Record(0, 0, 1, 1, Bytes(256, 0x42));  // the last one counts
  std::vector<SectorRecord>& endless = disk.tracks[1];
  for (int i = 0; i < 65535; ++i) {
    endless.push_back(Record(9, 9, 9, 9, {}));
    // Record i claims i records (the first 1000): never the last position.
    endless.back().sectorCount = static_cast<uint16_t>(i == 0 ? 1000 : i);
  }
  OpenAndSelect();
  uint8_t buffer[256];
  ASSERT_EQ(Read(0, 1, buffer, 256), 256);
  EXPECT_EQ(buffer[255], 0x42);
  EXPECT_EQ(Read(0, 2, buffer, 256), 0);
  EXPECT_EQ(Read(1, 1, buffer, 256), 0);
  EXPECT_EQ(reader.ReadSectors(1, 0, 1, 1, 1, buffer, 256), 0);
  static uint8_t ids[4 * 70000];
  EXPECT_EQ(reader.ReadTrackIds(0, ids, sizeof ids), 4 * 65535);
  EXPECT_EQ(reader.ReadTrackIds(1, ids, sizeof ids), 4 * 65535);
}

// The report of a read names the first failed and the first duplicated
// sector among those the read delivered, and nothing else: each call
// starts afresh, and a short sector that ends a run is not counted.
TEST_P(D88ImageTest, ReportNamesWhatTheReadDelivered) {
  Disk& disk = image.AddDisk(DiskWithTracks({4, 5}));
  disk.Find(4, 15)->status = 0xB0;
  disk.Find(5, 2)->status = 0xE0;
  disk.Find(5, 3)->data.resize(100);  // a short sector: the run ends there
  disk.Find(5, 3)->status = 0xA0;
  SectorRecord copy = *disk.Find(4, 16);
  copy.data[255] ^= 0x01;  // differs only in its last byte
  disk.tracks[4].push_back(copy);
  OpenAndSelect();
  uint8_t buffer[16 * 256];
  struct Case {
    const char* what;
    int track, r, total;
    int32_t failedTrack, failedSector, duplicateTrack, duplicateSector;
  };
  const Case cases[] = {
      {"clean sectors", 4, 1, 3 * 256, -1, -1, -1, -1},
      {"the first failed sector of a run", 4, 14, 4 * 256, 4, 15, 4, 16},
      {"on the next track", 5, 1, 2 * 256, 5, 2, -1, -1},
      {"a copy that differs where the read did not look", 4, 16, 255, -1, -1,
       -1, -1},
      {"the short sector is not delivered", 5, 3, 256, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reader.ReadSectors(c.track, c.track / 2, c.track % 2, c.r, 1, buffer,
                       c.total);
    const SectorReport& report = reader.LastReadReport();
    EXPECT_EQ(report.failedTrack, c.failedTrack);
    EXPECT_EQ(report.failedSector, c.failedSector);
    EXPECT_EQ(report.duplicateTrack, c.duplicateTrack);
    EXPECT_EQ(report.duplicateSector, c.duplicateSector);
  }
  // ReadSector reports the one sector it delivers.
  EXPECT_EQ(Read(4, 15, buffer, 256), 256);
  EXPECT_EQ(reader.LastReadReport().failedSector, 15);
  EXPECT_EQ(Read(4, 1, buffer, 256), 256);
  EXPECT_FALSE(reader.LastReadReport().Failed());
}

}  // namespace
}  // namespace test
}  // namespace d88
