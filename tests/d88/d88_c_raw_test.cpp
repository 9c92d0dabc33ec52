// Raw images and a disk's content through the C interface: every size of
// the table goes in and comes back byte for byte, tracks that hold no
// record are passed over beyond the layout, a disk that does not fit a raw
// layout names its first sector at fault, and the content bytes ignore
// what only the header or the record order holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "d88/d88.h"
#include "image_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using d88test::Disk;
using d88test::SectorRecord;

// Each 512-byte block gets its own mask from i >> 9, so a block stored in its neighbour's place
// shows in a comparison: byte 0 is 0, while byte 512 is 0 ^ 1 = 1.
Bytes Pattern(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>((i * 131) ^ (i >> 9));
  return bytes;
}

// Asks for the size with a null buffer, then fills a buffer of that size. A disk refused as raw
// gives size 0 and comes back as an empty vector without the second call.
Bytes Raw(d88_image* image, int disk) {
  Bytes out(d88_disk_raw(image, disk, nullptr, 0));
  if (out.empty()) return out;
  EXPECT_EQ(d88_disk_raw(image, disk, out.data(), out.size()), out.size());
  return out;
}

// Gathers the content through the callback. The lambda captures nothing, since it must convert to
// a plain C function pointer; the string travels as the context and grows by append, so the result
// does not depend on how the bytes are split into calls.
std::string Content(d88_image* image, int disk) {
  std::string out;
  EXPECT_EQ(d88_disk_content(
                image, disk,
                [](const void* bytes, size_t size, void* context) {
                  static_cast<std::string*>(context)->append(
                      static_cast<const char*>(bytes), size);
                },
                &out),
            1);
  return out;
}

TEST(D88CRaw, EverySizeOfTheTableRoundTrips) {
  struct Row {
    // The size is the product of the other columns, tracks * sectors * length: 80 * 16 * 256 =
    // 327680.
    size_t size;
    int media, tracks, sectors, length;
  } rows[] = {{327680, 0x00, 80, 16, 256},   {655360, 0x10, 160, 16, 256},
              {737280, 0x10, 160, 9, 512},   {1228800, 0x20, 160, 15, 512},
              {1261568, 0x20, 154, 8, 1024}, {1474560, 0x20, 160, 18, 512}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    const Bytes raw = Pattern(row.size);
    d88_image* image = d88_new();
    ASSERT_EQ(d88_add_raw_disk(image, raw.data(), raw.size(), "RAW"), 0);
    d88_disk_info info;
    ASSERT_EQ(d88_get_disk(image, 0, &info), 1);
    EXPECT_EQ(info.media, row.media);
    d88_record records[32];
    ASSERT_EQ(d88_track_records(image, 0, row.tracks - 1, records, 32),
              row.sectors);
    // Tracks alternate between the two heads and each row has an even number of them, so the last
    // is on head 1: of 80 tracks, track 79 is C 39, H 1.
    EXPECT_EQ(records[0].c, (row.tracks - 1) / 2);
    EXPECT_EQ(records[0].h, 1);
    EXPECT_EQ(records[row.sectors - 1].r, row.sectors);
    EXPECT_EQ(records[0].length, row.length);
    EXPECT_EQ(d88_track_records(image, 0, row.tracks, records, 32), 0);
    EXPECT_EQ(d88_check(image, nullptr, 0), 0);
    EXPECT_EQ(Raw(image, 0), raw);
    d88_close(image);
  }
  d88_image* image = d88_new();
  // One byte below the smallest size of the table. The literal holds far fewer bytes than the size
  // claims, so the call has to refuse the size before it reads the data. The failure is -1 because
  // 0 is a valid disk index.
  EXPECT_EQ(d88_add_raw_disk(image, "x", 327679, ""), -1);
  EXPECT_EQ(d88_error(image), D88_ERR_ARGUMENT);
  d88_close(image);
}

TEST(D88CRaw, ADiskThatDoesNotFitNamesItsFirstSectorAtFault) {
  const Bytes raw = Pattern(327680);
  struct Case {
    const char* what;
    int track, r;  // the sector changed
    int how;       // 0 removed, 1 doubled, 2 failed, 3 shorter
    // A removed sector has no record to point at, hence -1. For the doubled one it is the added
    // copy, record 16, not the first at index 1.
    int index;     // what d88_error_sector gives
  } cases[] = {
      {"missing", 5, 9, 0, -1},
      {"doubled", 6, 2, 1, 16},
      {"failed", 7, 3, 2, 2},
      {"shorter", 8, 4, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d88_image* image = d88_new();
    ASSERT_EQ(d88_add_raw_disk(image, raw.data(), raw.size(), ""), 0);
    // One more than the track holds, as room for the doubled record.
    d88_record records[17];
    ASSERT_EQ(d88_track_records(image, 0, c.track, records, 16), 16);
    std::vector<Bytes> data;
    std::vector<const void*> pointers;
    for (int i = 0; i < 16; ++i) {
      data.push_back(Bytes(256, static_cast<uint8_t>(i)));
      // The pointer stays valid while data grows: moving a vector to new storage keeps its own
      // buffer where it is.
      pointers.push_back(data.back().data());
    }
    int count = 16;
    // Sectors 1 to 16 are stored in order, so sector R is record R - 1.
    const int at = c.r - 1;
    if (c.how == 0) {
      // For R 9, records 9 to 15 move down to 8 to 14. The data pointers are not moved along, as
      // this test looks at the layout and not at the bytes.
      std::copy(records + at + 1, records + 16, records + at);
      count = 15;
    } else if (c.how == 1) {
      records[16] = records[at];
      pointers.push_back(data[at].data());
      count = 17;
    } else if (c.how == 2) {
      records[at].status = 0xB0;
    } else {
      // The buffer behind it still holds 256 bytes, so the shorter length stays within it.
      records[at].length = 128;
    }
    // The walk goes by these counts. With 15 records still saying 16 it would run on into the next
    // track, and the fault found would be another one.
    for (int i = 0; i < count; ++i)
      records[i].count = static_cast<uint16_t>(count);
    ASSERT_EQ(d88_set_track(image, 0, c.track, records, pointers.data(), count),
              1);
    // The size query already fails, before a buffer is involved.
    EXPECT_EQ(d88_disk_raw(image, 0, nullptr, 0), 0u);
    EXPECT_EQ(d88_error(image), D88_ERR_GEOMETRY);
    d88_record fault;
    // Asking d88_error in between keeps the sector named, while d88_disk_count below drops it.
    ASSERT_EQ(d88_error_sector(image, &fault), 1);
    EXPECT_EQ(fault.disk, 0);
    EXPECT_EQ(fault.track, c.track);
    EXPECT_EQ(fault.r, c.r);
    EXPECT_EQ(fault.index, c.index);
    // A later call names none.
    EXPECT_EQ(d88_disk_count(image), 1);
    EXPECT_EQ(d88_error_sector(image, &fault), 0);
    d88_close(image);
  }
}

TEST(D88CRaw, TracksThatHoldNoRecordArePassedOverBeyondTheLayout) {
  // A whole 2D disk, tracks 0 to 79 of 16 sectors of 256 bytes, whose table
  // points tracks 80 to 83 at a record of count 0, at the disk's end or at
  // nothing; a track of the rows that holds no record is still missing.
  enum How { Full, CountZero, AtDiskEnd, Absent };
  struct Case {
    const char* what;
    How beyond;  // tracks 80 to 83
    int inside;  // a track of the rows
    How insideHow;
  } cases[] = {
      {"a record of count 0 behind", CountZero, 0, Full},
      {"the disk's end behind", AtDiskEnd, 0, Full},
      {"nothing behind", Absent, 0, Full},
      {"a record of count 0 inside", CountZero, 40, CountZero},
      {"nothing inside", CountZero, 41, Absent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Disk disk;
    disk.mediaType = 0x00;
    for (int t = 0; t < 80; ++t) disk.AddStandardTrack(t);
    // The sectors' data in cylinder, head and sector order.
    Bytes raw;
    for (int t = 0; t < 80; ++t)
      for (int r = 1; r <= 16; ++r) {
        const Bytes& data = disk.Find(t, r)->data;
        raw.insert(raw.end(), data.begin(), data.end());
      }
    SectorRecord end;
    end.sectorCount = 0;
    if (c.insideHow == CountZero) disk.tracks[c.inside] = {end};
    if (c.insideHow == Absent) disk.tracks.erase(c.inside);
    for (int t = 80; t < 84; ++t)
      if (c.beyond == CountZero) disk.tracks[t] = {end};
    d88test::ImageBuilder builder;
    Disk& built = builder.AddDisk(disk);
    const int32_t diskEnd = static_cast<int32_t>(builder.Build().size());
    for (int t = 80; t < 84; ++t)
      if (c.beyond == AtDiskEnd) built.trackOffsetOverrides[t] = diskEnd;
    const Bytes bytes = builder.Build();
    d88_image* image = d88_open_memory(bytes.data(), bytes.size());
    ASSERT_NE(image, nullptr);
    if (c.insideHow == Full) {
      EXPECT_EQ(d88_disk_raw(image, 0, nullptr, 0), 327680u);
      EXPECT_EQ(Raw(image, 0), raw);
    } else {
      EXPECT_EQ(d88_disk_raw(image, 0, nullptr, 0), 0u);
      EXPECT_EQ(d88_error(image), D88_ERR_GEOMETRY);
      d88_record fault;
      ASSERT_EQ(d88_error_sector(image, &fault), 1);
      EXPECT_EQ(fault.track, c.inside);
      EXPECT_EQ(fault.c, c.inside / 2);
      EXPECT_EQ(fault.h, c.inside % 2);
      EXPECT_EQ(fault.r, 1);
      EXPECT_EQ(fault.n, 1);
      EXPECT_EQ(fault.index, -1);
    }
    d88_close(image);
  }
}

TEST(D88CRaw, ContentIgnoresHeadersOrderAndMarks) {
  const Bytes raw = Pattern(327680);
  d88_image* image = d88_new();
  ASSERT_EQ(d88_add_raw_disk(image, raw.data(), raw.size(), "ONE"), 0);
  // Both disks come from the same bytes, so a difference in content can only come from the edits
  // below.
  ASSERT_EQ(d88_add_raw_disk(image, raw.data(), raw.size(), "TWO"), 1);
  const std::string content = Content(image, 0);
  // Six bytes of ID and length and the data, per sector.
  EXPECT_EQ(content.size(), 80u * 16 * (6 + 256));
  // C 0, H 0, R 1, N 1, then the length 256 low byte first as 0, 1. The explicit 6 is needed
  // because the literal starts with a zero byte.
  EXPECT_EQ(content.substr(0, 6), std::string("\0\0\1\1\0\1", 6));
  // Disk 1 under another name and write protection, a track reversed with
  // other counts, density, marks and status: the same content.
  d88_disk_info info;
  ASSERT_EQ(d88_get_disk(image, 1, &info), 1);
  info.write_protected = 1;
  info.media = 0x10;
  ASSERT_EQ(d88_set_disk_info(image, 1, &info), 1);
  d88_record records[16];
  std::vector<Bytes> data(16, Bytes(256));
  std::vector<const void*> pointers;
  ASSERT_EQ(d88_track_records(image, 1, 3, records, 16), 16);
  for (int i = 0; i < 16; ++i)
    ASSERT_EQ(d88_read_record(image, &records[i], data[i].data(), 256), 256u);
  // Records and data are reversed together so that each sector keeps its bytes; the pointers are
  // taken only afterwards, in the new order.
  std::reverse(records, records + 16);
  std::reverse(data.begin(), data.end());
  for (int i = 0; i < 16; ++i) {
    records[i].count = 16;
    records[i].density = 0x40;
    records[i].deleted = 0x10;
    records[i].status = 0x10;
    pointers.push_back(data[i].data());
  }
  ASSERT_EQ(d88_set_track(image, 1, 3, records, pointers.data(), 16), 1);
  EXPECT_EQ(Content(image, 1), content);
  // One byte of data changed: other content.
  ASSERT_EQ(d88_write_sector(image, 1, 0, 0, 0, 1, 1, "x", 1), 1);
  // The write also set the sector's length to 1, so the length bytes in the content differ along
  // with the data.
  EXPECT_NE(Content(image, 1), content);
  EXPECT_EQ(d88_disk_content(image, 2, nullptr, nullptr), 0);
  d88_close(image);
}

}  // namespace
