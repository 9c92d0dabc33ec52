// Edits through the C interface: a disk built from nothing keeps every
// field as set, and a failed call changes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "d88/d88.h"
#include "d88_c_write_fixture.h"
#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

// The disk is read back from a reopened save, so each field compared below has passed through the
// stored bytes rather than through the edited handle.
TEST(D88CWrite, BuiltDiskKeepsEveryFieldAsSet) {
  d88_image* image = d88_new();
  ASSERT_EQ(d88_disk_count(image), 0);
  // A null buffer of size 0 asks for the size alone, as Saved does before it allocates; without
  // disks that is 0.
  EXPECT_EQ(d88_save_memory(image, nullptr, 0), 0u);
  ASSERT_EQ(d88_add_disk(image, "BUILT", 0x10, 1), 0);
  // Tracks 2 and 3 are replaced below, so only tracks 0 and 1 stay as formatted here.
  ASSERT_EQ(d88_format_disk(image, 0, 4, 5, 2, 0x40, 0xE5), 1);
  d88_record set[3] = {};
  // The fields need not agree with the disk: C and H of 9 do not fit track 2, and n of 3 stands
  // for 1024 bytes where 200 are stored.
  const uint8_t fields[3][7] = {
      // c, h, r, n, deleted, status, count
      {9, 9, 1, 1, 0x10, 0x10, 3},
      {9, 9, 1, 1, 0x00, 0xB0, 7},  // a repeated ID, another count
      {9, 9, 200, 3, 0x00, 0x00, 3},
  };
  const Bytes lengths = {0, 5, 200};  // an empty and two odd lengths
  std::vector<Bytes> data;
  std::vector<const void*> pointers;
  for (int i = 0; i < 3; ++i) {
    set[i].c = fields[i][0];
    set[i].h = fields[i][1];
    set[i].r = fields[i][2];
    set[i].n = fields[i][3];
    set[i].deleted = fields[i][4];
    set[i].status = fields[i][5];
    set[i].count = fields[i][6];
    set[i].density = 0x40;
    set[i].length = lengths[i];
    // Growing `data` moves the inner vectors, and a moved vector keeps its heap buffer, so
    // pointers taken in earlier rounds stay valid.
    data.emplace_back(lengths[i], static_cast<uint8_t>('a' + i));
    // A null pointer is accepted for a record of length 0; the next test has it refused for a
    // length of 4.
    pointers.push_back(lengths[i] > 0 ? data.back().data() : nullptr);
  }
  ASSERT_EQ(d88_set_track(image, 0, 2, set, pointers.data(), 3), 1);
  // Setting no records empties the track: it then lists none, and its offset becomes 0.
  ASSERT_EQ(d88_set_track(image, 0, 3, nullptr, nullptr, 0), 1);
  const Bytes saved = Saved(image);
  d88_image* again = d88_open_memory(saved.data(), saved.size());
  d88_disk_info info;
  ASSERT_EQ(d88_get_disk(again, 0, &info), 1);
  EXPECT_STREQ(info.name, "BUILT");
  EXPECT_EQ(info.media, 0x10);
  EXPECT_EQ(info.write_protected, 1);
  EXPECT_EQ(info.size, saved.size());
  d88_record got[8];
  ASSERT_EQ(d88_track_records(again, 0, 2, got, 8), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectRecord(got[i], set[i]);
    uint8_t read[256];
    // The buffer is larger than each record, so the result is the stored length, not the size n
    // stands for.
    EXPECT_EQ(d88_read_record(again, &got[i], read, sizeof read), lengths[i]);
    EXPECT_EQ(Bytes(read, read + lengths[i]), data[i]);
  }
  // The formatted tracks: five 512-byte sectors of 0xE5, C = t / 2.
  ASSERT_EQ(d88_track_records(again, 0, 1, got, 8), 5);
  // Track 1 is cylinder 0, head 1, and the last of its five sectors has R 5, as numbering starts
  // at 1.
  d88_record formatted = {};
  formatted.c = 0;
  formatted.h = 1;
  formatted.r = 5;
  formatted.n = 2;
  formatted.count = 5;
  formatted.density = 0x40;
  formatted.length = 512;
  ExpectRecord(got[4], formatted);
  EXPECT_EQ(d88_track_records(again, 0, 3, got, 8), 0);
  EXPECT_EQ(d88_track_offset(again, 0, 3), 0u);
  d88_close(again);
  d88_close(image);
}

TEST(D88CWrite, FailedCallsLeaveTheImageAsItWas) {
  d88_image* image = d88_new();
  ASSERT_EQ(d88_add_disk(image, "A", 0, 0), 0);
  // A disk without tracks is its 688-byte header alone. One call below claims 65536 bytes at this
  // buffer, so it has to be refused before any data is read.
  const Bytes before = Saved(image);
  // With length 0 a null data pointer is valid, so track 164 is refused for its number alone:
  // tracks run from 0 to 163.
  const d88_record record = {};
  const void* none[1] = {nullptr};
  struct Case {
    const char* what;
    int result, expected, error;
  } cases[] = {
      {"name of 17 bytes", d88_add_disk(image, "12345678901234567", 0, 0), -1,
       D88_ERR_ARGUMENT},
      {"no such disk", d88_format_disk(image, 1, 1, 1, 1, 0, 0), 0,
       D88_ERR_ARGUMENT},
      {"n of 9", d88_format_disk(image, 0, 1, 1, 9, 0, 0), 0, D88_ERR_ARGUMENT},
      {"165 tracks", d88_format_disk(image, 0, 165, 1, 1, 0, 0), 0,
       D88_ERR_ARGUMENT},
      {"track 164", d88_set_track(image, 0, 164, &record, none, 1), 0,
       D88_ERR_ARGUMENT},
      {"data missing",
       [&] {
         d88_record with_length = record;
         with_length.length = 4;
         return d88_set_track(image, 0, 0, &with_length, none, 1);
       }(),
       0, D88_ERR_ARGUMENT},
      {"no sector", d88_write_sector(image, 0, 0, 0, 0, 1, 1, "x", 1), 0,
       D88_ERR_NO_SECTOR},
      {"64 KiB of data",
       d88_write_sector(image, 0, 0, 0, 0, 1, 1, before.data(), 65536), 0,
       D88_ERR_ARGUMENT},
      {"remove disk 1", d88_remove_disk(image, 1), 0, D88_ERR_ARGUMENT},
      {"raw of another size", d88_add_raw_disk(image, before.data(), 688, ""),
       -1, D88_ERR_ARGUMENT},
  };
  // The calls have run by now, while the array was initialized, so each comparison of the saved
  // bytes covers all of them together.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, c.expected);
    EXPECT_EQ(Saved(image), before);
  }
  // Disk 0 exists already, so these adds return 1 to 63 and fill the image to its limit of 64,
  // which holds for copies too.
  for (int i = 1; i < 64; ++i) ASSERT_EQ(d88_add_disk(image, "", 0, 0), i);
  EXPECT_EQ(d88_add_disk(image, "", 0, 0), -1);
  EXPECT_EQ(d88_error(image), D88_ERR_ARGUMENT);
  EXPECT_EQ(d88_copy_disk(image, image, 0), -1);
  EXPECT_EQ(d88_disk_count(image), 64);
  d88_close(image);
}

}  // namespace
}  // namespace test
}  // namespace d88
