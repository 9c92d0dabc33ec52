// The check of an image: one crafted fault per finding, and a sound image
// with none.
#include "d88/image_check.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

// Faults are put into images built in memory, and the findings CheckImage reports are compared
// with the ones expected. Check calls CheckImage twice: with no buffer it returns the number of
// findings, which sizes the vector, and a second call fills it and must return the same number.
// Each table row starts from a fresh image, so its expected findings come from its own fault
// alone. The tests build or damage the disk first, then open it through the fixture, then check.
std::vector<CheckFinding> Check(D88Image& reader) {
  std::vector<CheckFinding> found(CheckImage(reader, nullptr, 0));
  EXPECT_EQ(
      CheckImage(reader, found.data(), static_cast<int32_t>(found.size())),
      static_cast<int32_t>(found.size()));
  return found;
}

TEST_P(D88ImageTest, ASoundImageHasNoFinding) {
  image.AddDisk(d88test::StandardDisk(d88test::Kind::System));
  image.AddDisk(d88test::StandardDisk(d88test::Kind::Scenario));
  ASSERT_TRUE(OpenImage());
  EXPECT_TRUE(Check(reader).empty());
}

TEST_P(D88ImageTest, EachFaultIsFoundWhereItIs) {
  // The damage is a plain function pointer, so the lambdas can't capture anything. A track or
  // record of -1 marks a finding that is about the whole disk or the whole track.
  struct Case {
    const char* what;
    void (*damage)(Disk&);
    FindingKind kind;
    int track;
    int record;
    uint32_t value;
  };
  // Each row must give exactly one finding, so its damage may not set off a second kind. Values
  // are unsigned: an offset of -4096 is expected as 0xFFFFF000. Both count rows expect 16, not the
  // damaged 15 or 0.
  const Case cases[] = {
      {"a track offset past the disk",
       [](Disk& d) { d.trackOffsetOverrides[9] = 1 << 20; },
       FindingKind::TrackOutsideDisk, 9, -1, 1u << 20},
      {"tracks out of order", [](Disk& d) { d.trackOffsetOverrides[9] = 688; },
       FindingKind::TrackOutOfOrder, 9, -1, 688},
      {"counts that disagree", [](Disk& d) { d.tracks[2][5].sectorCount = 15; },
       FindingKind::CountsDisagree, 2, -1, 16},
      {"a data length other than 256",
       [](Disk& d) { d.tracks[2][3].data.resize(200); },
       FindingKind::LengthNotNominal, 2, 3, 200},
      {"a failed read", [](Disk& d) { d.tracks[2][4].status = 0xA0; },
       FindingKind::StatusFailed, 2, 4, 0xA0},
      {"deleted data", [](Disk& d) { d.tracks[2][6].deletedMark = 0x10; },
       FindingKind::DeletedMark, 2, 6, 0x10},
      {"an ID held twice with other data",
       [](Disk& d) {
         // The copy goes in behind the track's 16 records and so has index 16. One flipped bit
         // makes its data differ from the record it shares an ID with.
         SectorRecord copy = d.tracks[2][7];
         copy.data[0] ^= 1;
         d.tracks[2].push_back(copy);
       },
       FindingKind::DuplicateId, 2, 16, 8},
      {"an ID of 8 KiB held twice, other only in its last bytes",
       [](Disk& d) {
         d.mediaType = 0x20;  // a 2HD track holds that much
         // Size code 6 means 128 << 6 = 8192 bytes. The pair takes indexes 16 and 17, and the
         // later one is reported.
         SectorRecord big = Record(1, 0, 17, 6, Bytes(8192, 0x33));
         d.tracks[2].push_back(big);
         // Byte 8000 is near the end, so a comparison of only the first few KiB would find the two
         // equal.
         big.data[8000] ^= 1;
         d.tracks[2].push_back(big);
       },
       FindingKind::DuplicateId, 2, 17, 17},
      {"a count of 0 in mid-track",
       [](Disk& d) { d.tracks[2][5].sectorCount = 0; },
       FindingKind::CountsDisagree, 2, -1, 16},
      {"a track offset inside the disk's own header",
       [](Disk& d) { d.trackOffsetOverrides[9] = 0x20; },
       FindingKind::TrackOutsideDisk, 9, -1, 0x20},
      {"a track offset before the disk's start",
       [](Disk& d) { d.trackOffsetOverrides[9] = -4096; },
       FindingKind::TrackOutsideDisk, 9, -1, 0xFFFFF000u},
      {"a size field of 2 GiB", [](Disk& d) { d.sizeField = INT32_MIN; },
       FindingKind::SizeNotADisk, -1, -1, 0x80000000u},
      {"a 2D media byte on 164 tracks",
       [](Disk& d) { d.AddStandardTrack(150); }, FindingKind::MediaMismatch, -1,
       -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's image outlives a pass of the loop; without a new builder the disks of earlier
    // rows would stay in it.
    image = ImageBuilder();
    Disk& disk = image.AddDisk(DiskWithTracks({2, 3, 4, 9}));
    c.damage(disk);
    ASSERT_TRUE(OpenImage());
    const std::vector<CheckFinding> found = Check(reader);
    // This has to stop the test, as found[0] is read next.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, c.kind);
    EXPECT_EQ(found[0].disk, 0);
    EXPECT_EQ(found[0].track, c.track);
    EXPECT_EQ(found[0].record, c.record);
    EXPECT_EQ(found[0].value, c.value);
    EXPECT_STRNE(FindingText(found[0].kind), "");
  }
}

// The media byte against the disk's tracks: how far they reach and how
// much a track holds.
TEST_P(D88ImageTest, EachMediaByteFitsItsTracks) {
  struct Case {
    const char* what;
    uint8_t media;
    int lastTrack;  // tracks 0 and this one, 16 sectors of 256 bytes
    bool bigTrack;  // track 0 of 8 KiB sectors instead
    bool mismatch;
  };
  // The rows hold the number of tracks and the track capacity apart: 0x00 passes with last track
  // 79, and fails with 99 or with a big track 0.
  const Case cases[] = {
      {"2D on 80 tracks", 0x00, 79, false, false},
      {"2D on 100 tracks", 0x00, 99, false, true},
      {"2D with a high-density track", 0x00, 79, true, true},
      {"1D on 80 tracks", 0x30, 79, false, false},
      {"1D on 100 tracks", 0x30, 99, false, true},
      {"2DD on 164 tracks", 0x10, 163, false, false},
      {"2DD with a high-density track", 0x10, 163, true, true},
      {"1DD on 164 tracks", 0x40, 163, false, false},
      {"2HD with double-density tracks", 0x20, 79, false, true},
      {"2HD with a high-density track", 0x20, 79, true, false},
      {"an unknown media byte", 0x55, 79, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    image = ImageBuilder();
    Disk disk;
    if (c.bigTrack) {
      disk.AddStandardTrack(c.lastTrack);
      // Two sectors of 8192 bytes make 16384 bytes, against 16 * 256 = 4096 on a standard track.
      // Their R differs, so no duplicate ID is reported.
      for (uint8_t r = 1; r <= 2; ++r)
        disk.tracks[0].push_back(Record(0, 0, r, 6, Bytes(8192, r)));
    } else {
      disk = DiskWithTracks({0, c.lastTrack});
    }
    // Set after the branches, because the assignment above replaces the whole disk.
    disk.mediaType = c.media;
    image.AddDisk(disk);
    ASSERT_TRUE(OpenImage());
    const std::vector<CheckFinding> found = Check(reader);
    ASSERT_EQ(found.size(), c.mismatch ? 1u : 0u);
    if (c.mismatch) {
      EXPECT_EQ(found[0].kind, FindingKind::MediaMismatch);
      EXPECT_EQ(found[0].value, c.media);
      EXPECT_EQ(found[0].offset, 0);
    }
  }
}

TEST_P(D88ImageTest, ACountPastTheDiskAndADiskPastTheFile) {
  Disk& disk = image.AddDisk(DiskWithTracks({0, 1}));
  disk.tracks[1].resize(2);
  // Both records claim 16, so they agree with each other and only the disk's end contradicts them.
  for (SectorRecord& record : disk.tracks[1]) record.sectorCount = 16;
  Bytes bytes = Build();
  // The size field was written before the cut and still counts the missing byte.
  bytes.resize(bytes.size() - 1);
  ASSERT_TRUE(OpenBytes(bytes));
  const std::vector<CheckFinding> found = Check(reader);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].kind, FindingKind::DiskPastFileEnd);
  EXPECT_EQ(found[1].kind, FindingKind::CountPastDisk);
  EXPECT_EQ(found[1].track, 1);
  EXPECT_EQ(reader.CurrentDisk(), -1);
}

}  // namespace
}  // namespace test
}  // namespace d88
