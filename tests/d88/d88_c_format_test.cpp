// Tracks formatted through the C interface: a PC-98 2HD disk in two calls,
// interleaved and skewed tracks read back record by record, and failed
// calls that change nothing.
#include <gtest/gtest.h>

#include <vector>

#include "d88/d88.h"
#include "d88_c_write_fixture.h"
#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

// Builds the plain format that the tests vary: sectors in order from 1, no skew, every byte 0xE5.
// ExpectTrack compares data with 0xE5 outright, so a format given another fill would fail there.
d88_track_format Format(int sectors, int n, int length, int density) {
  d88_track_format format = {};
  format.sectors = sectors;
  format.n = n;
  format.length = length;
  format.density = density;
  format.fill = 0xE5;
  format.interleave = 1;
  format.skew = 0;
  format.first = 1;
  return format;
}

// The sector numbers of the track's records, in file order.
std::vector<int> Order(d88_image* image, int disk, int track) {
  // Room for 256 records is enough for a formatted track, since a format of 256 sectors is
  // refused. The count returned is that of the track and not of the array, so the loop is bounded
  // by both.
  d88_record records[256];
  const int count = d88_track_records(image, disk, track, records, 256);
  std::vector<int> order;
  for (int i = 0; i < count && i < 256; ++i) order.push_back(records[i].r);
  return order;
}

// Every record of the track: C, H and N, count, density, length, and data
// of 0xE5 alone.
void ExpectTrack(d88_image* image, int track, int c, int h,
                 const d88_track_format& format) {
  SCOPED_TRACE(track);
  d88_record records[256];
  // An ASSERT in a helper leaves the helper alone: the calling test goes on to its next track
  // after a failure here.
  ASSERT_EQ(d88_track_records(image, 0, track, records, 256), format.sectors);
  for (int i = 0; i < format.sectors; ++i) {
    d88_record want = {};
    want.c = static_cast<uint8_t>(c);
    want.h = static_cast<uint8_t>(h);
    // R is copied from the record itself, so this check accepts the sectors in whatever order.
    // Order() is what pins the sequence.
    want.r = records[i].r;
    want.n = static_cast<uint8_t>(format.n);
    want.count = static_cast<uint16_t>(format.sectors);
    want.density = static_cast<uint8_t>(format.density);
    want.length = static_cast<uint16_t>(format.length);
    ExpectRecord(records[i], want);
    size_t length = 0;
    const uint8_t* data = static_cast<const uint8_t*>(
        d88_record_data(image, &records[i], &length));
    ASSERT_EQ(length, static_cast<size_t>(format.length));
    EXPECT_EQ(Bytes(data, data + length), Bytes(length, 0xE5));
  }
}

TEST(D88CFormat, Pc98DiskInTwoCalls) {
  d88_image* image = d88_new();
  // d88_add_disk answers with the index of the new disk, so 0 is success here.
  ASSERT_EQ(d88_add_disk(image, "PC98", 0x20, 0), 0);
  const d88_track_format first = Format(26, 0, 128, 0x40);
  const d88_track_format rest = Format(26, 1, 256, 0x00);
  ASSERT_EQ(d88_format_track(image, 0, 0, &first), 1);
  // 153 tracks from track 1 end at track 153, which is C 76, H 1 (153 = 76 * 2 + 1). Track 154
  // therefore has to be absent below.
  ASSERT_EQ(d88_format_tracks(image, 0, 1, 153, &rest), 1);
  const Bytes saved = Saved(image);
  // The disk header takes 688 bytes and each record 16 bytes before its data: 688 + 3,744 for
  // track 0 + 1,082,016 for the other 153 tracks = 1,086,448.
  EXPECT_EQ(saved.size(), 688u + 26 * (16 + 128) + 153 * 26 * (16 + 256));
  // An image opened from memory reads the caller's bytes in place, so `saved` has to outlive
  // `again`.
  d88_image* again = d88_open_memory(saved.data(), saved.size());
  ExpectTrack(again, 0, 0, 0, first);
  ExpectTrack(again, 1, 0, 1, rest);
  ExpectTrack(again, 2, 1, 0, rest);
  ExpectTrack(again, 153, 76, 1, rest);
  std::vector<int> inOrder;
  for (int r = 1; r <= 26; ++r) inOrder.push_back(r);
  EXPECT_EQ(Order(again, 0, 0), inOrder);
  EXPECT_EQ(Order(again, 0, 77), inOrder);
  // An offset of 0 stands for a track that the disk does not have.
  EXPECT_EQ(d88_track_offset(again, 0, 154), 0u);
  EXPECT_EQ(d88_check(again, nullptr, 0), 0);
  d88_close(again);
  d88_close(image);
}

TEST(D88CFormat, InterleaveAndSkewAsTheHeaderTellsThem) {
  d88_image* image = d88_new();
  ASSERT_EQ(d88_add_disk(image, "2D", 0x00, 0), 0);
  d88_track_format format = Format(8, 1, 256, 0x00);
  // Each sector goes 3 positions past the one before, modulo 8: sector 1 at 0, 2 at 3, 3 at 6, 4
  // at 9 - 8 = 1, 5 at 4, and so on.
  format.interleave = 3;
  ASSERT_EQ(d88_format_track(image, 0, 0, &format), 1);
  EXPECT_EQ(Order(image, 0, 0), (std::vector<int>{1, 4, 7, 2, 5, 8, 3, 6}));
  // With a step of 2, sectors 1 to 4 take positions 0, 2, 4 and 6. Sector 5 would land on 0 again,
  // finds it taken and moves on to 1. Skew 1 then turns track t by t positions, so track 1 begins
  // with the 8 that ends track 0.
  format.interleave = 2;
  format.skew = 1;
  ASSERT_EQ(d88_format_tracks(image, 0, 0, 80, &format), 1);
  EXPECT_EQ(Order(image, 0, 0), (std::vector<int>{1, 5, 2, 6, 3, 7, 4, 8}));
  EXPECT_EQ(Order(image, 0, 1), (std::vector<int>{8, 1, 5, 2, 6, 3, 7, 4}));
  EXPECT_EQ(Order(image, 0, 2), (std::vector<int>{4, 8, 1, 5, 2, 6, 3, 7}));
  // Track 9 turns by 9, one position more than a whole turn.
  EXPECT_EQ(Order(image, 0, 9), Order(image, 0, 1));
  for (int track = 0; track < 80; ++track)
    ExpectTrack(image, track, track / 2, track % 2, format);
  // The turn is the track's own, however the calls split the tracks.
  const Bytes whole = Saved(image);
  // Formatting one track at a time and backwards must give the same bytes, so neither the turn nor
  // the place of a track in the file may depend on the order of the calls.
  for (int track = 79; track >= 0; --track)
    ASSERT_EQ(d88_format_track(image, 0, track, &format), 1);
  EXPECT_EQ(Saved(image), whole);
  d88_close(image);
}

TEST(D88CFormat, SectorNumbersFromFirstAndOtherTracksKept) {
  d88_image* image = d88_new();
  ASSERT_EQ(d88_add_disk(image, "1D", 0x30, 0), 0);
  // Six tracks of four sectors: tracks 1 and 5 lie on either side of the two formatted next and
  // show whether their neighbours were touched.
  ASSERT_EQ(d88_format_disk(image, 0, 6, 4, 1, 0x00, 0x00), 1);
  d88_record kept[4];
  ASSERT_EQ(d88_track_records(image, 0, 5, kept, 4), 4);
  // Sectors 0xF9 to 0xFF, the highest sector numbers there are.
  d88_track_format format = Format(7, 3, 1000, 0x40);
  // Seven sectors from 0xF9 end at 249 + 6 = 255. The length of 1,000 is not the 1,024 bytes that
  // N 3 stands for, so the length is taken as given and not worked out from N.
  format.first = 0xF9;
  format.interleave = 7;  // every step lands on position 0 and steps on
  ASSERT_EQ(d88_format_tracks(image, 0, 2, 2, &format), 1);
  EXPECT_EQ(Order(image, 0, 3),
            (std::vector<int>{0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF}));
  // Single-sided media: C is the track and H 0.
  ExpectTrack(image, 2, 2, 0, format);
  ExpectTrack(image, 3, 3, 0, format);
  d88_record after[4];
  ASSERT_EQ(d88_track_records(image, 0, 5, after, 4), 4);
  for (int i = 0; i < 4; ++i) ExpectRecord(after[i], kept[i]);
  EXPECT_EQ(Order(image, 0, 1), (std::vector<int>{1, 2, 3, 4}));
  d88_close(image);
}

TEST(D88CFormat, FailedCallsLeaveTheImageAsItWas) {
  d88_image* image = d88_new();
  ASSERT_EQ(d88_add_disk(image, "A", 0, 0), 0);
  ASSERT_EQ(d88_format_disk(image, 0, 2, 2, 1, 0, 0), 1);
  const Bytes before = Saved(image);
  const d88_track_format good = Format(16, 1, 256, 0x00);
  // Each row spoils one field of a format that is otherwise valid, through a pointer to member, so
  // a refusal can come from that field alone. First 241 fails because 16 sectors would reach 241 +
  // 15 = 256.
  struct Field {
    const char* what;
    int d88_track_format::*field;
    int value;
  } fields[] = {
      {"no sectors", &d88_track_format::sectors, 0},
      {"256 sectors", &d88_track_format::sectors, 256},
      {"n of 256", &d88_track_format::n, 256},
      {"length of 65,536", &d88_track_format::length, 65536},
      {"negative length", &d88_track_format::length, -1},
      {"density 256", &d88_track_format::density, 256},
      {"fill 256", &d88_track_format::fill, 256},
      {"interleave 0", &d88_track_format::interleave, 0},
      {"interleave 256", &d88_track_format::interleave, 256},
      {"skew -1", &d88_track_format::skew, -1},
      {"sector 256 reached", &d88_track_format::first, 241},
      {"negative first", &d88_track_format::first, -1},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.what);
    d88_track_format bad = good;
    bad.*f.field = f.value;
    EXPECT_EQ(d88_format_track(image, 0, 0, &bad), 0);
    EXPECT_EQ(d88_error(image), D88_ERR_ARGUMENT);
    EXPECT_EQ(d88_format_tracks(image, 0, 0, 2, &bad), 0);
    EXPECT_EQ(Saved(image), before);
  }
  // The calls run while this array is being filled, before the loop. The error code checked after
  // it is thus that of the last row, where 100 + 65 - 1 = 164 is past the last track.
  struct Call {
    const char* what;
    int result;
  } calls[] = {
      {"no format", d88_format_track(image, 0, 0, nullptr)},
      {"no such disk", d88_format_track(image, 1, 0, &good)},
      {"track 164", d88_format_track(image, 0, 164, &good)},
      {"track -1", d88_format_tracks(image, 0, -1, 1, &good)},
      {"no tracks", d88_format_tracks(image, 0, 0, 0, &good)},
      {"past track 163", d88_format_tracks(image, 0, 100, 65, &good)},
  };
  EXPECT_EQ(d88_error(image), D88_ERR_ARGUMENT);
  for (const Call& c : calls) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(Saved(image), before);
  }
  EXPECT_EQ(d88_format_track(nullptr, 0, 0, &good), 0);
  // The highest values that still fit: sectors 240 to 255 on tracks 100 to 163. One more in either
  // is refused above.
  d88_track_format last = good;
  last.first = 240;
  EXPECT_EQ(d88_format_tracks(image, 0, 100, 64, &last), 1);
  d88_close(image);
}

}  // namespace
}  // namespace test
}  // namespace d88
