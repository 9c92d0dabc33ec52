// The walk and the check agree, whatever a header says: on crafted images
// every record listed reads the same through each call that reaches it, no
// track the check calls outside lists a record, and the listing follows
// the count rule of d88.h.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "d88/d88.h"
#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

// Lists every track of every disk and reads each record three ways; the
// records listed per (disk, track).
std::vector<std::vector<std::vector<d88_record>>> ListAndRead(d88_image* c) {
  // Indexed by disk, then track. Each disk gets 164 entries, even one whose older header has only
  // 160, so a track number can be used as an index directly.
  std::vector<std::vector<std::vector<d88_record>>> disks;
  for (int disk = 0; disk < d88_disk_count(c); ++disk) {
    disks.emplace_back(164);
    for (int track = 0; track < 164; ++track) {
      // The call returns the number of records whatever the capacity, so a null buffer serves to
      // size the vector.
      const int count = d88_track_records(c, disk, track, nullptr, 0);
      std::vector<d88_record>& records = disks.back()[track];
      records.resize(count);
      if (count == 0) continue;
      EXPECT_EQ(d88_track_records(c, disk, track, records.data(), count),
                count);
      std::set<std::vector<uint8_t>> ids;
      for (const d88_record& record : records) {
        SCOPED_TRACE(testing::Message() << "disk " << disk << " track " << track
                                        << " record " << record.index);
        EXPECT_EQ(record.disk, disk);
        EXPECT_EQ(record.track, track);
        // A sector's length field has 16 bits, so 65536 bytes hold any record in full and a short
        // read means the image gave less.
        Bytes read(65536);
        const size_t got =
            d88_read_record(c, &record, read.data(), read.size());
        read.resize(got);
        size_t length = 0;
        const uint8_t* data =
            static_cast<const uint8_t*>(d88_record_data(c, &record, &length));
        // The pointer into the image and the copy must agree in length too, which matters for a
        // record cut short by the end of its disk.
        EXPECT_EQ(Bytes(data, data + length), read);
        // The first record of an ID is the sector of that ID.
        if (!ids.insert({record.c, record.h, record.r, record.n}).second)
          continue;
        Bytes sector(65536);
        // The read fills the buffer at its full size first; resize then trims it to the bytes
        // returned.
        sector.resize(d88_read_sector(c, disk, track, record.c, record.h,
                                      record.r, record.n, sector.data(),
                                      sector.size()));
        EXPECT_EQ(sector, read);
      }
    }
  }
  return disks;
}

TEST(D88CWalkTest, TheWalkAgreesWithItsCheck) {
  struct Case {
    const char* what;
    // Changes the builder before the image is built, so the damage ends up in the stored bytes.
    void (*damage)(ImageBuilder&);
    bool older;  // turn disk 0 into the older layout
    int disks;   // disks found
    int track;   // the track looked at, on disk `disk`
    int disk;
    // A record whose count is reached is still listed, but one with a count of 0 is not: a count
    // of 2 at record 1 lists records 0 and 1, a 0 at record 5 lists records 0 to 4.
    int listed;  // its records listed
    int kind;    // the one finding, or 0 for none
  };
  const Case cases[] = {
      {"record 1 gives a count of 2 on a track of 16",
       [](ImageBuilder& b) { b.disk(1).tracks[2][1].sectorCount = 2; }, false,
       2, 2, 1, 2, D88_COUNTS_DISAGREE},
      {"a count of 0 at record 5",
       [](ImageBuilder& b) { b.disk(1).tracks[2][5].sectorCount = 0; }, false,
       2, 2, 1, 5, D88_COUNTS_DISAGREE},
      {"a track offset into its disk's own header",
       [](ImageBuilder& b) { b.disk(1).trackOffsetOverrides[9] = 0x20; }, false,
       2, 9, 1, 0, D88_TRACK_OUTSIDE_DISK},
      {"a track offset back into the disk before",
       [](ImageBuilder& b) { b.disk(1).trackOffsetOverrides[9] = -2000; },
       false, 2, 9, 1, 0, D88_TRACK_OUTSIDE_DISK},
      {"a size field of 2 GiB",
       [](ImageBuilder& b) { b.disk(0).sizeField = INT32_MIN; }, false, 1, 2, 0,
       0, D88_SIZE_NOT_A_DISK},
      {"the older layout of 160 track entries", [](ImageBuilder&) {}, true, 1,
       9, 0, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuilder image;
    // Track 9 is filled on both disks, so where a case lists 0 records there, the changed offset
    // is the cause and not an empty track.
    image.AddDisk(DiskWithTracks({2, 3, 4, 9}));
    image.AddDisk(DiskWithTracks({2, 3, 4, 9}, 2));
    c.damage(image);
    std::vector<DiskLayout> layout;
    Bytes bytes = image.Build(&layout);
    // Only disk 0's bytes are converted, which drops disk 1; that case therefore expects one disk.
    if (c.older)
      bytes = d88test::OlderLayout(
          Bytes(bytes.begin(), bytes.begin() + layout[0].size));
    d88_image* handle = d88_open_memory(bytes.data(), bytes.size());
    ASSERT_NE(handle, nullptr);
    // Must stop the test on failure, because listed is indexed by c.disk below.
    ASSERT_EQ(d88_disk_count(handle), c.disks);
    const auto listed = ListAndRead(handle);
    EXPECT_EQ(listed[c.disk][c.track].size(), static_cast<size_t>(c.listed));

    // The first call only counts, and the second fills a vector of exactly that size.
    std::vector<d88_finding> found(d88_check(handle, nullptr, 0));
    d88_check(handle, found.data(), static_cast<int>(found.size()));
    if (c.kind == 0) {
      EXPECT_TRUE(found.empty());
    } else {
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].kind, c.kind);
      EXPECT_EQ(found[0].disk, c.disk);
    }
    // Checks the rule itself and not the table: whatever track is reported as outside must have
    // listed nothing. The track is used as an index only for this kind of finding.
    for (const d88_finding& f : found) {
      if (f.kind == D88_TRACK_OUTSIDE_DISK) {
        EXPECT_TRUE(listed[f.disk][f.track].empty());
      }
    }
    d88_disk_info info;
    ASSERT_EQ(d88_get_disk(handle, 0, &info), 1);
    // The track offsets start at 0x20 and take 4 bytes each: 32 + 164 * 4 = 688, and 32 + 160 * 4
    // = 672 in the older layout.
    EXPECT_EQ(info.header_size, c.older ? 672u : 688u);
    d88_close(handle);
  }
}

TEST(D88CWalkTest, ARecordOfAnyOffsetIsAnArgumentError) {
  ImageBuilder image;
  image.AddDisk(DiskWithTracks({0}));
  const Bytes bytes = image.Build();
  d88_image* c = d88_open_memory(bytes.data(), bytes.size());
  ASSERT_NE(c, nullptr);
  d88_record record;
  // The return value is 16 although only the first record is stored, as the capacity is 1.
  ASSERT_EQ(d88_track_records(c, 0, 0, &record, 1), 16);
  uint8_t data[256];
  // The first two lie inside the disk header. Near INT64_MAX, adding the 16-byte record header
  // would overflow a signed offset, and ~0 + 16 would wrap to 15. The last leaves 8 bytes of the
  // file, too few for a record header.
  for (uint64_t offset :
       {uint64_t{0}, uint64_t{0x20}, uint64_t{INT64_MAX},
        uint64_t{INT64_MAX} - 8, ~uint64_t{0}, uint64_t{bytes.size()} - 8}) {
    SCOPED_TRACE(offset);
    // Starts from the good record each time, so the offset is the only thing wrong.
    d88_record moved = record;
    moved.offset = offset;
    EXPECT_EQ(d88_read_record(c, &moved, data, sizeof data), 0u);
    // The error code is needed as well, since reading an empty record also gives 0 bytes.
    EXPECT_EQ(d88_error(c), D88_ERR_ARGUMENT);
  }
  // Here the offset is right but the image has no disk 1, so a valid offset alone must not be
  // enough.
  d88_record elsewhere = record;
  elsewhere.disk = 1;
  EXPECT_EQ(d88_read_record(c, &elsewhere, data, sizeof data), 0u);
  EXPECT_EQ(d88_error(c), D88_ERR_ARGUMENT);
  d88_close(c);
}

}  // namespace
}  // namespace test
}  // namespace d88
