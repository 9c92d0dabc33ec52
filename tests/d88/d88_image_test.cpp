#include "d88/d88_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "d88/memory_source.h"
#include "faulty_source.h"
#include "image_builder.h"
#include "tool_runner.h"

namespace d88 {
namespace {

using testimage::Disk;
using testimage::DiskLayout;
using testimage::ImageBuilder;
using testimage::SectorRecord;
using testimage::TempDir;
using Bytes = std::vector<uint8_t>;

// A disk holding only `tracks`, each with sectors 1 to 16 of 256 bytes.
Disk DiskWithTracks(std::initializer_list<int> tracks, uint32_t seed = 1) {
  Disk disk;
  disk.seed = seed;
  for (int t : tracks) disk.AddStandardTrack(t);
  return disk;
}

SectorRecord Record(uint8_t c, uint8_t h, uint8_t r, uint8_t n, Bytes data) {
  SectorRecord record;
  record.c = c;
  record.h = h;
  record.r = r;
  record.n = n;
  record.data = std::move(data);
  return record;
}

// Where the reader takes its bytes from: every test runs on both.
enum class From { File, Memory };

class D88ImageTest : public ::testing::TestWithParam<From> {
 protected:
  // Where an image lies for the reader: a file, or memory with a source
  // over it.
  struct Place {
    std::filesystem::path path;
    Bytes memory;
    std::optional<MemorySource> source;
  };
  // Opens `bytes` with the reader from `place`: written as its file, or
  // held in its memory.
  bool OpenAt(Place& place, const Bytes& bytes) {
    if (GetParam() == From::Memory) {
      place.memory = bytes;
      place.source.emplace(place.memory.data(), place.memory.size());
      return reader.Open(*place.source);
    }
    EXPECT_TRUE(testimage::WriteFile(place.path, bytes));
    return reader.Open(place.path.c_str());
  }
  bool OpenBytes(const Bytes& bytes) { return OpenAt(first, bytes); }
  // Opens `bytes` as a second image, from the same kind of source, while
  // the first is still there.
  bool OpenOther(const Bytes& bytes) { return OpenAt(second, bytes); }
  Bytes Build() { return image.Build(&layout); }
  bool OpenImage() { return OpenBytes(Build()); }
  // Opens the image and selects disk 0.
  void OpenAndSelect() {
    ASSERT_TRUE(OpenImage());
    ASSERT_TRUE(reader.SelectDisk(0));
  }
  int32_t Read(int track, int r, uint8_t* dest, int32_t max, int n = 1) {
    return reader.ReadSector(track, track / 2, track % 2, r, n, dest, max);
  }
  const Bytes& Data(int track, int r, size_t disk = 0) {
    return image.disk(disk).Find(track, r)->data;
  }

  TempDir dir;
  std::filesystem::path path = dir / "image.d88";
  ImageBuilder image;
  std::vector<DiskLayout> layout;
  Place first{path, {}, {}};
  Place second{dir / "other.d88", {}, {}};
  D88Image reader;
};

INSTANTIATE_TEST_SUITE_P(Sources, D88ImageTest,
                         ::testing::Values(From::File, From::Memory),
                         [](const ::testing::TestParamInfo<From>& info) {
                           return info.param == From::File ? "File" : "Memory";
                         });

TEST_P(D88ImageTest, FreshReaderHasNothingSelected) {
  EXPECT_EQ(reader.DiskCount(), 0);
  EXPECT_EQ(reader.CurrentDisk(), -1);
  EXPECT_EQ(reader.MediaType(), -1);
  EXPECT_STREQ(reader.DiskName(), "");
  EXPECT_FALSE(reader.SelectDisk(0));
  uint8_t buffer[256];
  EXPECT_EQ(Read(0, 1, buffer, 256), 0);
  EXPECT_TRUE(reader.Open(nullptr));  // closing with nothing open
}

TEST_P(D88ImageTest, OpenFailsForMissingFile) {
  const std::filesystem::path missing = dir / "missing.d88";
  EXPECT_FALSE(reader.Open(missing.c_str()));
  EXPECT_EQ(reader.DiskCount(), 0);
  EXPECT_FALSE(reader.SelectDisk(0));
}

TEST_P(D88ImageTest, SelectsEachDiskWithItsHeaderFields) {
  Disk first = DiskWithTracks({0}, 1);
  first.SetName("FIRST");
  first.mediaType = 0x20;
  Disk second = DiskWithTracks({0}, 2);
  second.SetName("SIXTEEN-CHARS-XY");  // fills the field: no terminator
  second.mediaType = 0xFF;
  image.AddDisk(first);
  image.AddDisk(second);
  ASSERT_TRUE(OpenImage());
  ASSERT_EQ(reader.DiskCount(), 2);

  ASSERT_TRUE(reader.SelectDisk(1));
  EXPECT_EQ(reader.CurrentDisk(), 1);
  EXPECT_STREQ(reader.DiskName(), "SIXTEEN-CHARS-XY");
  EXPECT_EQ(reader.MediaType(), 0xFF);
  uint8_t buffer[256];
  ASSERT_EQ(Read(0, 1, buffer, 256), 256);
  EXPECT_EQ(Bytes(buffer, buffer + 256), Data(0, 1, 1));

  ASSERT_TRUE(reader.SelectDisk(0));
  EXPECT_EQ(reader.CurrentDisk(), 0);
  EXPECT_STREQ(reader.DiskName(), "FIRST");  // no tail of the longer name
  EXPECT_EQ(reader.MediaType(), 0x20);
  ASSERT_EQ(Read(0, 1, buffer, 256), 256);
  EXPECT_EQ(Bytes(buffer, buffer + 256), Data(0, 1, 0));
}

TEST_P(D88ImageTest, FailedSelectionLeavesNoDiskSelected) {
  image.AddDisk(DiskWithTracks({0}));
  ASSERT_TRUE(OpenImage());
  ASSERT_TRUE(reader.SelectDisk(0));
  for (int32_t index : {1, -1}) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(reader.SelectDisk(0));
    EXPECT_FALSE(reader.SelectDisk(index));
    EXPECT_EQ(reader.CurrentDisk(), -1);
    EXPECT_EQ(reader.MediaType(), -1);
    EXPECT_STREQ(reader.DiskName(), "");
    uint8_t buffer[256];
    EXPECT_EQ(Read(0, 1, buffer, 256), 0);  // the old track table is unusable
  }
}

TEST_P(D88ImageTest, CountsDisksAsLongAsCompleteHeadersFollow) {
  struct Case {
    const char* what;
    int disks;                         // standard one-track disks to build
    std::optional<int32_t> sizeField;  // for every disk
    long cutTo;                        // file length when not -1
    size_t append;                     // zero bytes added at the end
    int32_t expected;
  };
  const std::optional<int32_t> real;
  const Case cases[] = {
      {"empty file", 0, real, -1, 0, 0},
      {"shorter than a header", 0, real, -1, 687, 0},
      {"one disk", 1, real, -1, 0, 1},
      {"trailing bytes short of a header", 2, real, -1, 687, 2},
      {"second header cut short", 2, real, 688 + 4352 + 687, 0, 1},
      {"size field past the end", 1, INT32_MAX, -1, 0, 1},
      {"size field before the start", 1, -700, -1, 0, 1},
      {"size field 0 finds the same header up to the limit", 1, 0, -1, 0,
       MaxDisks},
      {"exactly 64 disks", 64, real, -1, 0, 64},
      {"65 disks", 65, real, -1, 0, 64},
      {"more disks than the limit", MaxDisks + 3, real, -1, 0, MaxDisks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuilder builder;
    for (int i = 0; i < c.disks; ++i) {
      Disk& disk = builder.AddDisk(DiskWithTracks({0}));
      disk.sizeField = c.sizeField;
    }
    Bytes bytes = builder.Build();
    if (c.cutTo >= 0) testimage::ShrinkSize(bytes, c.cutTo);
    bytes.insert(bytes.end(), c.append, 0);
    ASSERT_TRUE(OpenBytes(bytes));
    EXPECT_EQ(reader.DiskCount(), c.expected);
    EXPECT_EQ(reader.SelectDisk(c.expected), false);
    if (c.expected > 0) {
      EXPECT_TRUE(reader.SelectDisk(c.expected - 1));
    }
  }
}

// The second image is longer than the first and holds a disk of the same
// shape where the first one's disk 1 was: a read before SelectDisk must
// not find its bytes through the old disk's positions.
TEST_P(D88ImageTest, OpeningAnotherImageReplacesTheFirst) {
  image.AddDisk(DiskWithTracks({0}));
  image.AddDisk(DiskWithTracks({0}));
  ASSERT_TRUE(OpenImage());
  ASSERT_TRUE(reader.SelectDisk(1));

  ImageBuilder longer;
  for (uint32_t seed : {7, 8, 9}) longer.AddDisk(DiskWithTracks({0, 1}, seed));
  ASSERT_TRUE(OpenOther(longer.Build()));
  EXPECT_EQ(reader.DiskCount(), 3);
  EXPECT_EQ(reader.CurrentDisk(), -1);
  uint8_t buffer[256];
  EXPECT_EQ(Read(0, 1, buffer, 256), 0);  // nothing selected on the new image
  EXPECT_EQ(Read(1, 1, buffer, 256), 0);
  EXPECT_EQ(reader.ReadTrackIds(0, buffer, 256), 0);
  ASSERT_TRUE(reader.SelectDisk(1));
  ASSERT_EQ(Read(1, 1, buffer, 256), 256);
  EXPECT_EQ(Bytes(buffer, buffer + 256), longer.disk(1).Find(1, 1)->data);

  EXPECT_TRUE(reader.Open(nullptr));
  EXPECT_EQ(reader.DiskCount(), 0);
  EXPECT_EQ(Read(1, 1, buffer, 256), 0);
}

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

TEST_P(D88ImageTest, TrackAtTheDiskSizePasses) {
  Disk& disk = image.AddDisk(DiskWithTracks({0}));
  // The size field ends the disk where track 0 begins.
  disk.sizeField = 688;
  OpenAndSelect();
  uint8_t buffer[256];
  EXPECT_EQ(Read(0, 1, buffer, 256), 256);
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

TEST_P(D88ImageTest, ReadSectorsRunsAcrossTracks) {
  image.AddDisk(DiskWithTracks({25, 26}));
  OpenAndSelect();
  uint8_t buffer[6 * 256];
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
    reader.SetSectorRange(c.first, c.last);
    uint8_t buffer[16 * 256];
    const int32_t got =
        reader.ReadSectors(0, 0, 0, c.r, 1, buffer, c.sectors * 256);
    Bytes expected;
    for (const auto& [track, r] : c.read)
      expected.insert(expected.end(), Data(track, r).begin(),
                      Data(track, r).end());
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
  EXPECT_EQ(reader.ReadSectors(0, 0, 0, 1, -1, buffer, 256), 0);
  EXPECT_EQ(reader.ReadSectors(0, 0, 0, 1, 40, buffer, 256), 0);
  EXPECT_EQ(reader.ReadSectors(0, 0, 0, 1, 300, buffer, 256), 0);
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

// Cut the image at every length inside one track: a read never reports
// more bytes than the file holds, and what it reports is the sector's data.
TEST_P(D88ImageTest, TruncatedTrackNeverReadsPastTheFile) {
  image.AddDisk(DiskWithTracks({0}));
  const Bytes full = Build();
  const size_t trackStart = layout[0].records[0].front();
  for (size_t length = trackStart; length <= full.size(); ++length) {
    Bytes cut = full;
    testimage::ShrinkSize(cut, length);
    ASSERT_TRUE(OpenBytes(cut));
    ASSERT_TRUE(reader.SelectDisk(0));
    // Sector 3 starts 2 records into the track.
    const size_t dataStart = trackStart + 2 * 272 + 16;
    const int32_t expected =
        length < dataStart
            ? 0
            : static_cast<int32_t>(std::min<size_t>(256, length - dataStart));
    uint8_t buffer[256];
    ASSERT_EQ(Read(0, 3, buffer, 256), expected) << "length " << length;
    EXPECT_TRUE(std::equal(buffer, buffer + expected, Data(0, 3).begin()));

    uint8_t run[4 * 256];
    const int32_t got = reader.ReadSectors(0, 0, 0, 1, 1, run, sizeof run);
    const int32_t whole = static_cast<int32_t>(
        std::min<size_t>(4, (length - trackStart) / 272) * 256);
    ASSERT_EQ(got, whole) << "length " << length;
  }
}

// A read that ran into the end of the file leaves the reader fit for the
// next disk.
TEST_P(D88ImageTest, ReadAtTheEndOfTheFileDoesNotSpoilTheNext) {
  image.AddDisk(DiskWithTracks({0}, 1));
  image.AddDisk(DiskWithTracks({0}, 2));
  image.disk(1).tracks[0].back().sectorCount = 99;  // walk on past the end
  ASSERT_TRUE(OpenImage());
  uint8_t buffer[256];
  ASSERT_TRUE(reader.SelectDisk(1));
  EXPECT_EQ(Read(0, 17, buffer, 256), 0);
  ASSERT_TRUE(reader.SelectDisk(0));
  ASSERT_EQ(Read(0, 16, buffer, 256), 256);
  EXPECT_EQ(Bytes(buffer, buffer + 256), Data(0, 16, 0));
}

// A walk that starts inside the bytes the window holds and runs past them
// reads on at the right offset: track 3's entry points into track 0,
// whose first eight records the window holds after a read there.
TEST_P(D88ImageTest, WalkFromInsideTheWindowReadsOnAtTheRightOffset) {
  Disk& disk = image.AddDisk(DiskWithTracks({0, 1}));
  Build();  // for the layout
  // Track 2 ends track 0's expected span after eight records.
  disk.trackOffsetOverrides[2] =
      static_cast<int32_t>(layout[0].records[0][8] - layout[0].start);
  disk.trackOffsetOverrides[3] =
      static_cast<int32_t>(layout[0].records[0][4] - layout[0].start);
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

}  // namespace
}  // namespace d88

namespace d88 {
namespace {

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

}  // namespace
}  // namespace d88

namespace d88 {
namespace {

// A walk that outruns its expected span reads on in growing steps: on a
// track of 20,000 records whose disk ends, by its size field, 100 records
// in, the walk to the last record takes a handful of reads, where steps of
// a fixed 4 KiB would take about 80.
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

TEST(ImageReadsTest, WalkPastItsSpanReadsInGrowingSteps) {
  ImageBuilder image;
  Disk& disk = image.AddDisk(Disk());
  std::vector<SectorRecord>& track = disk.tracks[0];
  for (int i = 0; i < 20000; ++i) track.push_back(Record(9, 9, 9, 9, {}));
  track.back() = Record(0, 0, 1, 1, Bytes(256, 0x42));
  disk.sizeField = static_cast<int32_t>(testimage::HeaderSize +
                                        100 * testimage::RecordHeaderSize);
  testimage::FaultySource source(image.Build(), 0);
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

// What went wrong with one image is forgotten when the next one opens: a
// failed read, or a file that ended inside a disk.
TEST(ImageReadsTest, AnotherImageOpensWithoutTheFirstOnesFault) {
  ImageBuilder image;
  image.AddDisk(DiskWithTracks({0}));
  const Bytes bytes = image.Build();
  Bytes cut = bytes;
  testimage::ShrinkSize(cut, bytes.size() - 100);
  testimage::FaultySource failing(bytes, 3);  // the read of track 0 fails
  testimage::FaultySource ending(cut, 0);
  testimage::FaultySource whole(bytes, 0);
  uint8_t buffer[256];
  for (testimage::FaultySource* first : {&failing, &ending}) {
    SCOPED_TRACE(first == &failing ? "a failed read" : "a cut file");
    D88Image reader;
    ASSERT_TRUE(reader.Open(*first));
    ASSERT_TRUE(reader.SelectDisk(0));
    EXPECT_LT(reader.ReadSector(0, 0, 0, 16, 1, buffer, 256), 256);
    ASSERT_TRUE(reader.ReadFailed() || reader.Truncated());
    ASSERT_TRUE(reader.Open(whole));
    EXPECT_FALSE(reader.ReadFailed());
    EXPECT_FALSE(reader.Truncated());
    ASSERT_TRUE(reader.SelectDisk(0));
    EXPECT_EQ(reader.ReadSector(0, 0, 0, 16, 1, buffer, 256), 256);
    EXPECT_FALSE(reader.ReadFailed());
  }
}

}  // namespace
}  // namespace d88
