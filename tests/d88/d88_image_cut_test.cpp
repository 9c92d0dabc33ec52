// Cut images and failed reads: what the reader says of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "d88_image_fixture.h"
#include "faulty_source.h"

namespace d88 {
namespace test {
namespace {

// Cut the image at every length inside one track: a read never reports
// more bytes than the file holds, and what it reports is the sector's data.
TEST_P(D88ImageTest, TruncatedTrackNeverReadsPastTheFile) {
  image.AddDisk(DiskWithTracks({0}));
  const Bytes full = Build();
  const size_t trackStart = layout[0].records[0].front();
  for (size_t length = trackStart; length <= full.size(); ++length) {
    Bytes cut = full;
    d88test::ShrinkSize(cut, length);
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

// What went wrong with one image is forgotten when the next one opens: a
// failed read, or a file that ended inside a disk.
TEST(ImageReadsTest, AnotherImageOpensWithoutTheFirstOnesFault) {
  ImageBuilder image;
  image.AddDisk(DiskWithTracks({0}));
  const Bytes bytes = image.Build();
  Bytes cut = bytes;
  d88test::ShrinkSize(cut, bytes.size() - 100);
  d88test::FaultySource failing(bytes, 3);  // the read of track 0 fails
  d88test::FaultySource ending(cut, 0);
  d88test::FaultySource whole(bytes, 0);
  uint8_t buffer[256];
  for (d88test::FaultySource* first : {&failing, &ending}) {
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

// What a read says of an image, as the reader's interface tells it: a cut
// is a disk whose size field reaches past the end of the file, and only a
// read that needed the missing bytes says so; a read that failed says
// that, even on a cut image.
TEST_P(D88ImageTest, OnlyMissingBytesOfADiskMakeACut) {
  const auto disk = [] { return DiskWithTracks({0, 1}); };
  // Track 1's records say there are 40, so a walk for a sector that is not
  // there runs on to the end of the file.
  Disk lying = disk();
  for (SectorRecord& record : lying.tracks[1]) record.sectorCount = 40;
  // Track 5 points before the start of the file.
  Disk before = disk();
  before.trackOffsetOverrides[5] = -1000000;
  struct Case {
    const char* what;
    Disk disk;
    size_t cutBy;  // bytes taken off the end
    int track, r;
    int32_t got;  // what the read gives
    bool truncated;
  };
  const Case cases[] = {
      {"a walk into the end of a whole image", lying, 0, 1, 20, 0, false},
      {"a track entry before the file on a cut image", before, 100, 5, 1, 0,
       false},
      {"a read of the missing bytes of a cut image", disk(), 100, 1, 16,
       256 - 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuilder built;
    built.AddDisk(c.disk);
    Bytes bytes = built.Build();
    d88test::ShrinkSize(bytes, bytes.size() - c.cutBy);
    ASSERT_TRUE(OpenBytes(bytes));
    ASSERT_TRUE(reader.SelectDisk(0));
    uint8_t buffer[256];
    EXPECT_EQ(Read(c.track, c.r, buffer, 256), c.got);
    EXPECT_EQ(reader.Truncated(), c.truncated);
    EXPECT_FALSE(reader.ReadFailed());
  }
}

TEST(ImageReadsTest, AFailedReadBeatsACut) {
  ImageBuilder image;
  image.AddDisk(DiskWithTracks({0, 1}));
  Bytes bytes = image.Build();
  d88test::ShrinkSize(bytes, bytes.size() - 100);
  // Read 1 is the header's in the scan, read 2 the header's in the
  // selection: read 3 is the track's.
  d88test::FaultySource source(bytes, 3);
  D88Image reader;
  ASSERT_TRUE(reader.Open(source));
  ASSERT_TRUE(reader.SelectDisk(0));
  uint8_t buffer[256];
  EXPECT_EQ(reader.ReadSector(1, 0, 1, 16, 1, buffer, 256), 0);
  EXPECT_TRUE(reader.ReadFailed());
  EXPECT_FALSE(reader.Truncated());
}

// A memory source gives the bytes it has and none beyond its end.
TEST(MemorySourceTest, ReadsAcrossItsEndGiveOnlyWhatItHas) {
  const Bytes bytes = {1, 2, 3, 4, 5, 6, 7, 8};
  platform::MemorySource source(bytes.data(), bytes.size());
  struct Case {
    int64_t offset;
    int32_t count;
    Bytes expected;
  };
  const Case cases[] = {
      {0, 8, bytes}, {5, 10, {6, 7, 8}}, {7, 1, {8}}, {8, 4, {}},
      {100, 4, {}},  {-1, 4, {}},        {2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    uint8_t out[16] = {};
    const int32_t got = source.ReadAt(c.offset, out, c.count);
    EXPECT_EQ(Bytes(out, out + got), c.expected);
    EXPECT_EQ(out[c.expected.size()], 0);  // nothing written behind them
  }
  EXPECT_FALSE(source.Failed());
}

}  // namespace
}  // namespace test
}  // namespace d88
