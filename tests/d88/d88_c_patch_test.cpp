// Writes to a record itself through the C interface: patches over the
// start of its data, runs across sectors and tracks, its reserved bytes,
// on disks the library wrote and on bytes it read, and failed calls that
// change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "d88/d88.h"
#include "d88_c_write_fixture.h"
#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

// A 2D disk of 4 tracks of 16 sectors of 256 bytes, sector (t, r) of
// bytes t * 16 + r, and on track 4 sector 1 twice, of data 'a' then 'b'.
d88_image* Built() {
  d88_image* image = d88_new();
  d88_add_disk(image, "PATCH", 0x00, 0);
  d88_format_disk(image, 0, 4, 16, 1, 0x00, 0x00);
  for (int track = 0; track < 4; ++track)
    for (int r = 1; r <= 16; ++r) {
      const Bytes data(256, static_cast<uint8_t>(track * 16 + r));
      d88_write_sector(image, 0, track, track / 2, track % 2, r, 1, data.data(),
                       data.size());
    }
  d88_record twice[2] = {};
  const Bytes a(256, 'a');
  const Bytes b(256, 'b');
  const void* data[2] = {a.data(), b.data()};
  for (d88_record& record : twice) {
    record.c = 2;
    record.r = 1;
    record.n = 1;
    record.count = 2;
    record.length = 256;
  }
  d88_set_track(image, 0, 4, twice, data, 2);
  return image;
}

// The library's own bytes, and the same bytes opened as a file's.
class D88CPatch : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    image = Built();
    if (GetParam()) {
      saved = Saved(image);
      d88_close(image);
      image = d88_open_memory(saved.data(), saved.size());
    }
    ASSERT_EQ(d88_disk_count(image), 1);
  }
  void TearDown() override { d88_close(image); }

  d88_record Sector(int track, int index) {
    d88_record records[16];
    EXPECT_GT(d88_track_records(image, 0, track, records, 16), index);
    return records[index];
  }
  Bytes Data(const d88_record& record) {
    size_t length = 0;
    const uint8_t* data =
        static_cast<const uint8_t*>(d88_record_data(image, &record, &length));
    return data != nullptr ? Bytes(data, data + length) : Bytes();
  }

  Bytes saved;
  d88_image* image = nullptr;
};

// The saved bytes `after` are `before` but for `size` bytes of `bytes` at
// `at`.
void ExpectOnly(const Bytes& before, const Bytes& after, uint64_t at,
                const Bytes& bytes) {
  ASSERT_EQ(after.size(), before.size());
  Bytes want = before;
  std::copy(bytes.begin(), bytes.end(), want.begin() + static_cast<long>(at));
  EXPECT_EQ(after, want);
}

TEST_P(D88CPatch, ShortWriteChangesThoseBytesAlone) {
  const Bytes before = Saved(image);
  const d88_record ipl = Sector(0, 0);
  ASSERT_EQ(d88_write_record(image, &ipl, "\xEB\xFE\x90", 3), 1);
  Bytes want(256, 1);
  want[0] = 0xEB;
  want[1] = 0xFE;
  want[2] = 0x90;
  const d88_record after = Sector(0, 0);
  ExpectRecord(after, ipl);
  EXPECT_EQ(Data(after), want);
  ExpectOnly(before, Saved(image), ipl.offset + 16, {0xEB, 0xFE, 0x90});
  // The whole of it, and nothing.
  const Bytes whole(256, 0x77);
  ASSERT_EQ(d88_write_record(image, &after, whole.data(), 256), 1);
  EXPECT_EQ(Data(Sector(0, 0)), whole);
  ASSERT_EQ(d88_write_record(image, &after, nullptr, 0), 1);
  EXPECT_EQ(Data(Sector(0, 0)), whole);
}

TEST_P(D88CPatch, SecondCopyOfAnIdChangesAlone) {
  const d88_record second = Sector(4, 1);
  ASSERT_EQ(second.r, 1);
  ASSERT_EQ(d88_write_record(image, &second, "XY", 2), 1);
  Bytes want(256, 'b');
  want[0] = 'X';
  want[1] = 'Y';
  EXPECT_EQ(Data(Sector(4, 0)), Bytes(256, 'a'));
  EXPECT_EQ(Data(Sector(4, 1)), want);
  // d88_write_sector still takes the first.
  ASSERT_EQ(d88_write_sector(image, 0, 4, 2, 0, 1, 1, "Z", 1), 1);
  EXPECT_EQ(Data(Sector(4, 0)), Bytes{'Z'});
  EXPECT_EQ(Data(Sector(4, 1)), want);
}

TEST_P(D88CPatch, RunAcrossTheTracks) {
  // Sectors 15 and 16 of track 1 (head 1), 1 and 2 of track 2 (cylinder
  // 1, head 0), and 10 bytes of sector 3.
  Bytes run(4 * 256 + 10);
  for (size_t i = 0; i < run.size(); ++i) run[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(d88_write_sectors(image, 0, 1, 0, 1, 15, 1, 1, 16, run.data(),
                              run.size()),
            1);
  Bytes back(run.size());
  EXPECT_EQ(d88_read_sectors(image, 0, 1, 0, 1, 15, 1, 1, 16, back.data(),
                             back.size()),
            back.size());
  EXPECT_EQ(back, run);
  Bytes third(run.end() - 10, run.end());
  third.resize(256, 2 * 16 + 3);
  EXPECT_EQ(Data(Sector(2, 2)), third);
  EXPECT_EQ(Data(Sector(1, 13)), Bytes(256, 16 + 14));
  EXPECT_EQ(Data(Sector(2, 3)), Bytes(256, 2 * 16 + 4));
}

TEST_P(D88CPatch, ReservedBytesSetAndRead) {
  const d88_record record = Sector(3, 5);
  uint8_t header[D88_RECORD_HEADER_SIZE];
  ASSERT_EQ(d88_record_header(image, &record, header), 1);
  const uint8_t plain[16] = {1, 1, 6, 1, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(Bytes(header, header + 16), Bytes(plain, plain + 16));
  const uint8_t reserved[D88_RECORD_RESERVED_SIZE] = {'D', 'U', 'M', 'P', 9};
  const Bytes before = Saved(image);
  ASSERT_EQ(d88_set_record_reserved(image, &record, reserved), 1);
  ExpectOnly(before, Saved(image), record.offset + 9, {'D', 'U', 'M', 'P', 9});
  ASSERT_EQ(d88_record_header(image, &record, header), 1);
  Bytes want(plain, plain + 16);
  std::memcpy(&want[9], reserved, 5);
  EXPECT_EQ(Bytes(header, header + 16), want);
  // A rewrite of the disk keeps them.
  ASSERT_EQ(d88_write_sector(image, 0, 0, 0, 0, 1, 1, "short", 5), 1);
  const d88_record moved = Sector(3, 5);
  ASSERT_NE(moved.offset, record.offset);
  ASSERT_EQ(d88_record_header(image, &moved, header), 1);
  EXPECT_EQ(Bytes(header, header + 16), want);
}

TEST_P(D88CPatch, FailedCallsLeaveTheImageAsItWas) {
  const Bytes before = Saved(image);
  const d88_record record = Sector(0, 3);
  const Bytes longer(257, 0xAA);
  d88_record stale = record;
  stale.offset += 16;
  d88_record otherTrack = record;
  otherTrack.track = 1;
  d88_record noDisk = record;
  noDisk.disk = 1;
  const uint8_t reserved[5] = {1, 2, 3, 4, 5};
  uint8_t header[16];
  struct Case {
    const char* what;
    int result, error;
  } cases[] = {
      {"longer than the data",
       d88_write_record(image, &record, longer.data(), longer.size()),
       D88_ERR_ARGUMENT},
      {"no record at the offset",
       d88_write_record(image, &stale, longer.data(), 1), D88_ERR_ARGUMENT},
      {"on another track",
       d88_write_record(image, &otherTrack, longer.data(), 1),
       D88_ERR_ARGUMENT},
      {"no such disk", d88_write_record(image, &noDisk, longer.data(), 1),
       D88_ERR_ARGUMENT},
      {"no record", d88_write_record(image, nullptr, longer.data(), 1),
       D88_ERR_ARGUMENT},
      {"no data", d88_write_record(image, &record, nullptr, 1),
       D88_ERR_ARGUMENT},
      {"reserved at no record",
       d88_set_record_reserved(image, &stale, reserved), D88_ERR_ARGUMENT},
      {"no reserved bytes", d88_set_record_reserved(image, &record, nullptr),
       D88_ERR_ARGUMENT},
      {"no header room", d88_record_header(image, &record, nullptr),
       D88_ERR_ARGUMENT},
      {"header of no disk", d88_record_header(image, &noDisk, header),
       D88_ERR_ARGUMENT},
      // Sector 17 is missing behind 16: nothing of the run is written.
      {"run past the last sector",
       [&] {
         Bytes run(3 * 256, 0xAA);
         return d88_write_sectors(image, 0, 0, 0, 0, 15, 1, 1, 17, run.data(),
                                  run.size());
       }(),
       D88_ERR_NO_SECTOR},
      {"run past the last track",
       [&] {
         Bytes run(6 * 256, 0xAA);
         return d88_write_sectors(image, 0, 3, 1, 1, 15, 1, 1, 16, run.data(),
                                  run.size());
       }(),
       D88_ERR_NO_SECTOR},
      {"ID byte 256",
       d88_write_sectors(image, 0, 0, 256, 0, 1, 1, 1, 16, longer.data(), 1),
       D88_ERR_ARGUMENT},
      {"track 164",
       d88_write_sectors(image, 0, 164, 0, 0, 1, 1, 1, 16, longer.data(), 1),
       D88_ERR_ARGUMENT},
      {"run of no data",
       d88_write_sectors(image, 0, 0, 0, 0, 1, 1, 1, 16, nullptr, 1),
       D88_ERR_ARGUMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(Saved(image), before);
  }
  EXPECT_EQ(d88_write_record(nullptr, &record, "x", 1), 0);
  EXPECT_EQ(d88_record_header(nullptr, &record, header), 0);
  // A sector shorter than its share ends the run before anything is
  // written.
  ASSERT_EQ(d88_write_sector(image, 0, 2, 1, 0, 2, 1, "x", 1), 1);
  const Bytes shorter = Saved(image);
  EXPECT_EQ(
      d88_write_sectors(image, 0, 2, 1, 0, 1, 1, 1, 16, longer.data(), 512), 0);
  EXPECT_EQ(d88_error(image), D88_ERR_ARGUMENT);
  EXPECT_EQ(Saved(image), shorter);
  // Its one byte is its share at the run's end.
  EXPECT_EQ(
      d88_write_sectors(image, 0, 2, 1, 0, 1, 1, 1, 16, longer.data(), 257), 1);
}

INSTANTIATE_TEST_SUITE_P(LibraryAndFileBytes, D88CPatch, ::testing::Bool());

}  // namespace
}  // namespace test
}  // namespace d88
