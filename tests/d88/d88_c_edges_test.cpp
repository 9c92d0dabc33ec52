// The C interface at its edges: reads with a bound past 32 bits, a record
// that runs past its disk into the next, the check's count of duplicates
// and of tracks for a media byte, renames, single-sided formats, and
// tracks that share their bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "d88/d88.h"
#include "image_builder.h"

namespace d88test {
namespace {

// Closes the image when the test's scope ends, also when a failed ASSERT returns early. Each test
// declares the byte vector before it, so the bytes outlive the image.
struct Opened {
  explicit Opened(const std::vector<uint8_t>& bytes)
      : image(d88_open_memory(bytes.data(), bytes.size())) {}
  ~Opened() { d88_close(image); }
  d88_image* image;
};

std::vector<uint8_t> OneStandardDisk() {
  ImageBuilder builder;
  builder.AddDisk(StandardDisk(Kind::System));
  return builder.Build();
}

// The check returns how many findings there are, which may be more than the array takes, so the
// loop stops at both bounds. Findings past the 512th would go uncounted.
int CountFindings(d88_image* image, int kind) {
  d88_finding findings[512];
  const int count = d88_check(image, findings, 512);
  int found = 0;
  for (int i = 0; i < count && i < 512; ++i)
    if (findings[i].kind == kind) ++found;
  return found;
}

TEST(D88CEdges, BoundsPastThirtyTwoBitsGiveTheRecordsBytes) {
  if (sizeof(size_t) < 8) GTEST_SKIP() << "a 32-bit size_t";
  const std::vector<uint8_t> bytes = OneStandardDisk();
  Opened opened(bytes);
  // 2^32 has all its low 32 bits zero: a bound cut to 32 bits would become 0 and the reads below
  // would give nothing.
  const size_t huge = size_t{1} << 32;
  d88_record record;
  // Returns the track's 16 records although there is room for one; only the first is filled in.
  ASSERT_EQ(d88_track_records(opened.image, 0, 3, &record, 1), 16);
  uint8_t data[SectorSize * 2] = {};
  // The bound claims far more than `data` holds, so this relies on the read copying no more than
  // the record's own length.
  EXPECT_EQ(d88_read_record(opened.image, &record, data, huge),
            size_t{SectorSize});
  // Track 3 is cylinder 1, side 1 (2 * 1 + 1), which are the two ones ahead of the sector number.
  EXPECT_EQ(d88_read_sector(opened.image, 0, 3, 1, 1, record.r, 1, data, huge),
            size_t{SectorSize});
  // A run asked for more than the disk holds reads to its last sector.
  std::vector<uint8_t> run(StandardTracks * SectorsPerTrack * SectorSize);
  EXPECT_EQ(
      d88_read_sectors(opened.image, 0, 0, 0, 0, 1, 1, 1, 16, run.data(), huge),
      run.size());
  // The bytes read are still returned, but the error tells that the run ended for want of a next
  // sector and not because the bound was filled.
  EXPECT_EQ(d88_error(opened.image), D88_ERR_NO_SECTOR);
}

TEST(D88CEdges, RecordPastItsDiskReadsOnlyWhatLiesInside) {
  ImageBuilder builder;
  Disk& first = builder.AddDisk(StandardDisk(Kind::System));
  RunPastDiskEnd(first, 79, 100);
  // With a second disk right behind, the 100 missing bytes do exist in the file. Only the end of
  // the disk can stop the read, not the end of the file.
  builder.AddDisk(StandardDisk(Kind::Scenario, 2));
  const std::vector<uint8_t> bytes = builder.Build();
  Opened opened(bytes);
  ASSERT_EQ(d88_disk_count(opened.image), 2);
  d88_record records[16];
  ASSERT_EQ(d88_track_records(opened.image, 0, 79, records, 16), 16);
  const d88_record& last = records[15];
  // The record keeps the length its header states. How much can really be had is known only from
  // what the read returns, or from the length d88_record_data gives.
  EXPECT_EQ(last.length, SectorSize);
  uint8_t data[SectorSize] = {};
  EXPECT_EQ(d88_read_record(opened.image, &last, data, sizeof data),
            size_t{SectorSize - 100});
  size_t length = 0;
  EXPECT_NE(d88_record_data(opened.image, &last, &length), nullptr);
  EXPECT_EQ(length, size_t{SectorSize - 100});
}

TEST(D88CEdges, TheCheckCountsWhatItFindsExactly) {
  // A 2D disk (media 0x00) of 85 tracks has more than its 42 cylinders.
  {
    ImageBuilder builder;
    Disk& disk = builder.AddDisk(Disk());
    disk.mediaType = 0x00;
    // 42 cylinders of two sides are tracks 0 to 83, so track 84, the last one added here, is the
    // first too many.
    for (int t = 0; t < 85; ++t) disk.AddStandardTrack(t);
    const std::vector<uint8_t> bytes = builder.Build();
    Opened opened(bytes);
    EXPECT_EQ(CountFindings(opened.image, D88_MEDIA_MISMATCH), 1);
  }
  // An ID held three times, each with other data: two duplicates.
  {
    ImageBuilder builder;
    Disk& disk = builder.AddDisk(StandardDisk(Kind::System));
    // A copy by value, since the push_back below may move the track's records and leave a pointer
    // to one of them dangling.
    const SectorRecord copy = *disk.Find(4, 3);
    for (uint8_t fill : {0x11, 0x22}) {
      SectorRecord other = copy;
      std::fill(other.data.begin(), other.data.end(), fill);
      disk.tracks[4].push_back(other);
    }
    const std::vector<uint8_t> bytes = builder.Build();
    Opened opened(bytes);
    // The first holder of the ID is not counted: three records less one make two.
    EXPECT_EQ(CountFindings(opened.image, D88_DUPLICATE_ID), 2);
  }
}

TEST(D88CEdges, ARenameToAShorterNameReadsBackAsGiven) {
  d88_image* image = d88_new();
  ASSERT_EQ(d88_add_disk(image, "LONGNAME", 0x00, 0), 0);
  d88_disk_info info;
  ASSERT_EQ(d88_get_disk(image, 0, &info), 1);
  // Clears the whole field first; otherwise the old letters would follow and the name would read
  // ABNGNAME.
  std::memset(info.name, 0, sizeof info.name);
  std::memcpy(info.name, "AB", 2);
  // Takes the whole struct, so it starts from what d88_get_disk gave and changes the name alone.
  ASSERT_EQ(d88_set_disk_info(image, 0, &info), 1);
  ASSERT_EQ(d88_get_disk(image, 0, &info), 1);
  EXPECT_STREQ(info.name, "AB");
  d88_close(image);
}

TEST(D88CEdges, ASingleSidedFormatStepsTheCylinderEachTrack) {
  d88_image* image = d88_new();
  ASSERT_EQ(d88_add_disk(image, "ONE", 0x40, 0), 0);  // 1DD
  ASSERT_EQ(d88_format_disk(image, 0, 4, 16, 1, 0x00, 0xE5), 1);
  d88_record record;
  ASSERT_EQ(d88_track_records(image, 0, 1, &record, 1), 16);
  // Track 1 is cylinder 1, side 0 here; on a two-sided disk it would be cylinder 0, side 1.
  EXPECT_EQ(record.c, 1);
  EXPECT_EQ(record.h, 0);
  d88_close(image);
}

TEST(D88CEdges, AWriteToOneOfTwoTracksSharingBytesLeavesTheOther) {
  ImageBuilder builder;
  builder.AddDisk(StandardDisk(Kind::System));
  std::vector<DiskLayout> layout;
  std::vector<uint8_t> bytes = builder.Build(&layout);
  // Track 1's entry points at track 0's records.
  const uint32_t track0 = static_cast<uint32_t>(layout[0].records.at(0)[0]);
  // Entry 1 of the track table lies at 0x20 + 4 = 0x24 and is stored low byte first. The disk
  // starts the file, so the record's place in the file also serves as its offset in the disk.
  for (int i = 0; i < 4; ++i)
    bytes[0x20 + 4 + i] = static_cast<uint8_t>(track0 >> (8 * i));
  Opened opened(bytes);
  uint8_t before[SectorSize];
  // Asks track 1 for cylinder 0, side 0: that ID is found there only because the entry now leads
  // to track 0's records.
  ASSERT_EQ(
      d88_read_sector(opened.image, 0, 1, 0, 0, 1, 1, before, sizeof before),
      size_t{SectorSize});
  std::vector<uint8_t> data(SectorSize, 0x5A);
  ASSERT_EQ(d88_write_sector(opened.image, 0, 0, 0, 0, 1, 1, data.data(),
                             data.size()),
            1);
  uint8_t after[SectorSize];
  ASSERT_EQ(
      d88_read_sector(opened.image, 0, 0, 0, 0, 1, 1, after, sizeof after),
      size_t{SectorSize});
  // Both halves matter: track 0 must show the new data, and track 1 must still show what was read
  // before the write.
  EXPECT_EQ(std::memcmp(after, data.data(), SectorSize), 0);
  ASSERT_EQ(
      d88_read_sector(opened.image, 0, 1, 0, 0, 1, 1, after, sizeof after),
      size_t{SectorSize});
  EXPECT_EQ(std::memcmp(after, before, SectorSize), 0);
}

}  // namespace
}  // namespace d88test
