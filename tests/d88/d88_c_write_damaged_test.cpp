// Edits through the C interface of images whose fields disagree with their
// bytes: a size field of 2 GiB or more, a record's length field past its
// disk's end, counts that end a track's walk early or not at all. Each
// edit keeps what the reads found of the rest.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "d88/d88.h"
#include "d88_c_write_fixture.h"
#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

using d88test::WriteFile;

// Two disks of one track, disk 1's size field saying 2 GiB, not below 688:
// the file ends inside it. `where` gets the disks' places.
Bytes SecondDiskOfTwoGibibytes(std::vector<DiskLayout>* where) {
  ImageBuilder two;
  two.AddDisk(DiskWithTracks({0}, 1));
  two.AddDisk(DiskWithTracks({0}, 2)).sizeField = INT32_MIN;  // 0x80000000
  return two.Build(where);
}

TEST(D88CWrite, LastDiskOfTwoGibibytesIsNeitherOverwrittenNorKept) {
  std::vector<DiskLayout> where;
  const Bytes bytes = SecondDiskOfTwoGibibytes(&where);
  d88_image* image = d88_open_memory(bytes.data(), bytes.size());
  ASSERT_EQ(d88_disk_count(image), 2);
  // Behind a disk the file ends inside there is no place for another.
  EXPECT_EQ(d88_add_disk(image, "NEW", 0, 0), -1);
  EXPECT_EQ(d88_error(image), D88_ERR_TRUNCATED);
  EXPECT_EQ(d88_copy_disk(image, image, 0), -1);
  EXPECT_EQ(d88_error(image), D88_ERR_TRUNCATED);
  EXPECT_EQ(Saved(image), bytes);
  // Removed, it takes what the file holds of it.
  ASSERT_EQ(d88_remove_disk(image, 1), 1);
  EXPECT_EQ(d88_disk_count(image), 1);
  EXPECT_EQ(Saved(image), Bytes(bytes.begin(), bytes.begin() + where[1].start));
  d88_close(image);
}

TEST(D88CWrite, SizeFieldOverTwoGibibytesLeadsNoScanBack) {
  ImageBuilder two;
  two.AddDisk(DiskWithTracks({0, 1, 2}, 1));
  two.AddDisk(DiskWithTracks({0}, 2)).sizeField = -4096;  // 0xFFFFF000
  const Bytes bytes = two.Build();
  d88_image* image = d88_open_memory(bytes.data(), bytes.size());
  // Read as a step back, the size field would find a disk inside disk 0.
  EXPECT_EQ(d88_disk_count(image), 2);
  // Nor does a disk 0 formatted larger bring one in behind disk 1.
  ASSERT_EQ(d88_format_disk(image, 0, 8, 16, 1, 0, 0xE5), 1);
  const Bytes saved = Saved(image);
  d88_image* again = d88_open_memory(saved.data(), saved.size());
  EXPECT_EQ(d88_disk_count(again), 2);
  d88_close(again);
  d88_close(image);
}

TEST(D88CWrite, SameLengthWriteOnAFileKeepsTheNextDisk) {
  ImageBuilder two;
  Disk& first = two.AddDisk(DiskWithTracks({0}, 1));
  // Its last sector's length field says 256 where disk 0 holds 156 bytes:
  // the other 100 are disk 1's header.
  d88test::RunPastDiskEnd(first, 0, 100);
  two.AddDisk(DiskWithTracks({0}, 2));
  std::vector<DiskLayout> where;
  const Bytes bytes = two.Build(&where);
  const Bytes header(bytes.begin() + where[1].start,
                     bytes.begin() + where[1].start + 688);
  TempDir dir;
  const std::string path = (dir.path() / "two.d88").string();
  ASSERT_TRUE(WriteFile(path, bytes));
  d88_image* file = d88_open(path.c_str());
  d88_image* memory = d88_open_memory(bytes.data(), bytes.size());
  const Bytes data(256, 0x5A);
  for (d88_image* image : {file, memory}) {
    ASSERT_EQ(d88_write_sector(image, 0, 0, 0, 0, 16, 1, data.data(), 256), 1);
    uint8_t now[688];
    ASSERT_EQ(d88_disk_header(image, 1, now), 1);
    EXPECT_EQ(Bytes(now, now + 688), header);
  }
  EXPECT_EQ(Saved(file), Saved(memory));
  d88_close(file);
  d88_close(memory);
}

TEST(D88CWrite, RecordPastItsDiskEndIsCopiedAsItReads) {
  // The last sector's length field says 256 where the disk, and the file,
  // hold 156 bytes of it: the disk is not cut, and reads give those 156.
  ImageBuilder one;
  Disk& disk = one.AddDisk(DiskWithTracks({0, 1}, 1));
  d88test::RunPastDiskEnd(disk, 1, 100);
  const Bytes bytes = one.Build();
  d88_image* image = d88_open_memory(bytes.data(), bytes.size());
  ASSERT_EQ(d88_truncated(image), 0);
  uint8_t before[256];
  ASSERT_EQ(d88_read_sector(image, 0, 1, 0, 1, 16, 1, before, 256), 156u);
  // Another sector rewritten by other bytes: the disk is written anew.
  const char text[] = "rewritten";
  ASSERT_EQ(d88_write_sector(image, 0, 0, 0, 0, 3, 1, text, sizeof text), 1)
      << d88_error_text(d88_error(image));
  uint8_t after[256];
  EXPECT_EQ(d88_read_sector(image, 0, 1, 0, 1, 16, 1, after, 256), 156u);
  EXPECT_EQ(Bytes(after, after + 156), Bytes(before, before + 156));
  d88_close(image);
}

TEST(D88CWrite, DiskOfTwoGibibytesInASmallFileIsCut) {
  std::vector<DiskLayout> where;
  const Bytes bytes = SecondDiskOfTwoGibibytes(&where);
  d88_image* image = d88_open_memory(bytes.data(), bytes.size());
  const uint8_t data[256] = {};
  EXPECT_EQ(d88_write_sector(image, 1, 0, 0, 0, 1, 1, data, 256), 0);
  EXPECT_EQ(d88_error(image), D88_ERR_TRUNCATED);
  d88_image* dest = d88_new();
  EXPECT_EQ(d88_copy_disk(dest, image, 1), -1);
  EXPECT_EQ(d88_error(dest), D88_ERR_TRUNCATED);
  d88_close(dest);
  d88_close(image);
}

TEST(D88CWrite, TrackEndedByACountOfZeroWalksAsBeforeOnceRewritten) {
  ImageBuilder one;
  Disk& disk = one.AddDisk(DiskWithTracks({0, 1}, 1));
  // Track 0's records say 17, and a record of count 0 behind them ends its
  // walk: 16 records.
  for (SectorRecord& record : disk.tracks[0]) record.sectorCount = 17;
  SectorRecord end;
  end.sectorCount = 0;
  disk.tracks[0].push_back(end);
  const Bytes bytes = one.Build();
  d88_image* image = d88_open_memory(bytes.data(), bytes.size());
  ASSERT_EQ(d88_track_records(image, 0, 0, nullptr, 0), 16);
  // Track 1 rewritten by other bytes: the disk is written anew.
  const char text[] = "rewritten";
  ASSERT_EQ(d88_write_sector(image, 0, 1, 0, 1, 3, 1, text, sizeof text), 1);
  EXPECT_EQ(d88_track_records(image, 0, 0, nullptr, 0), 16);
  // Nor does a write on track 0 reach a sector of track 1.
  const Bytes data(256, 0x5A);
  EXPECT_EQ(d88_write_sector(image, 0, 0, 0, 1, 1, 1, data.data(), 256), 0);
  uint8_t sector[256];
  ASSERT_EQ(d88_read_sector(image, 0, 1, 0, 1, 1, 1, sector, 256), 256u);
  EXPECT_NE(Bytes(sector, sector + 256), data);
  d88_close(image);
}

TEST(D88CWrite, SameLengthWriteOnACopiedDiskWritesItAnew) {
  ImageBuilder one;
  Disk& disk = one.AddDisk(DiskWithTracks({0, 1}, 1));
  // Track 0's last sector says 528 bytes: its own 256 and the whole of
  // track 1's first record.
  disk.tracks[0].back().dataLength = 256 + 272;
  const Bytes bytes = one.Build();
  d88_image* source = d88_open_memory(bytes.data(), bytes.size());
  d88_image* copy = d88_new();
  ASSERT_EQ(d88_copy_disk(copy, source, 0), 0);
  // The same write on the disk and on its copy, as stored, gives the same
  // disk written anew: track 1 keeps its records.
  const Bytes data(528, 0x5A);
  for (d88_image* image : {source, copy}) {
    ASSERT_EQ(d88_write_sector(image, 0, 0, 0, 0, 16, 1, data.data(), 528), 1);
    EXPECT_EQ(d88_track_records(image, 0, 1, nullptr, 0), 16);
  }
  EXPECT_EQ(Saved(copy), Saved(source));
  d88_close(copy);
  d88_close(source);
}

TEST(D88CWrite, SameLengthWriteAfterAnOpenTrackSetKeepsTheNextTrack) {
  d88_image* image = d88_new();
  ASSERT_EQ(d88_add_disk(image, "OPEN", 0, 0), 0);
  ASSERT_EQ(d88_format_disk(image, 0, 2, 16, 1, 0, 0x11), 1);
  // Two records whose count of 5 does not end the walk: track 0's walk
  // runs on into track 1's records.
  d88_record set[2] = {};
  const Bytes data(256, 0x01);
  const void* bytes[2] = {data.data(), data.data()};
  for (int i = 0; i < 2; ++i) {
    set[i].r = static_cast<uint8_t>(i + 1);
    set[i].n = 1;
    set[i].count = 5;
    set[i].length = 256;
  }
  ASSERT_EQ(d88_set_track(image, 0, 0, set, bytes, 2), 1);
  ASSERT_EQ(d88_track_records(image, 0, 0, nullptr, 0), 16);
  // A write on track 0 of a sector its walk finds in track 1's records, as
  // many bytes: written anew, track 1 keeps its own.
  const Bytes written(256, 0x5A);
  ASSERT_EQ(d88_write_sector(image, 0, 0, 0, 1, 1, 1, written.data(), 256), 1);
  uint8_t sector[256];
  ASSERT_EQ(d88_read_sector(image, 0, 1, 0, 1, 1, 1, sector, 256), 256u);
  EXPECT_EQ(Bytes(sector, sector + 256), Bytes(256, 0x11));
  d88_close(image);
}

}  // namespace
}  // namespace test
}  // namespace d88
