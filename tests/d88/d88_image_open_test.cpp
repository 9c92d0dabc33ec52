// Opening an image: its disks, their headers, and another image after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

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
    if (c.cutTo >= 0) d88test::ShrinkSize(bytes, c.cutTo);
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

}  // namespace
}  // namespace test
}  // namespace d88
