// The disks the library lists: a prefix of the reader's scan that ends at
// zero padding and behind a size field below 688, no disk at all for a
// file that holds no D88 image, and appends that keep the list whole.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "d88/d88.h"
#include "d88/d88_image.h"
#include "disk_count_cases.h"
#include "platform/memory_source.h"

namespace d88test {
namespace {

using Bytes = std::vector<uint8_t>;

// Asks twice: a null buffer of size 0 makes d88_check return only the count, which sizes the
// vector for the second call. Both calls must give the same count, so a check may not change what
// the next one finds.
std::vector<d88_finding> Findings(d88_image* image) {
  std::vector<d88_finding> found(
      static_cast<size_t>(d88_check(image, nullptr, 0)));
  EXPECT_EQ(d88_check(image, found.data(), static_cast<int>(found.size())),
            static_cast<int>(found.size()));
  return found;
}

// The same two steps as Findings, here with the byte count a save needs. The image stays open and
// usable, so a test can save it and then go on changing it. A size mismatch is an EXPECT because
// ASSERT cannot be used in a function that returns a value.
Bytes Saved(d88_image* image) {
  Bytes out(d88_save_memory(image, nullptr, 0));
  EXPECT_EQ(d88_save_memory(image, out.data(), out.size()), out.size());
  return out;
}

TEST(D88CDisks, EachCaseCountsItsDisksAndTellsWhatItHolds) {
  for (const CountCase& c : CountCases()) {
    SCOPED_TRACE(c.name);
    d88_image* image = d88_open_memory(c.bytes.data(), c.bytes.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(d88_disk_count(image), c.disks);
    EXPECT_EQ(d88_more_disks(image), c.more ? 1 : 0);
    // The library's list is a prefix of the reader's scan.
    static d88::D88Image reader;
    platform::MemorySource source(c.bytes.data(), c.bytes.size());
    reader.Open(source);
    // At most, not equal: the scan may go on where the library's list has ended, as at zero
    // padding. The loop below then matches the offsets index by index, which is what makes the
    // list a prefix.
    EXPECT_LE(c.disks, reader.DiskCount());
    for (int disk = 0; disk < c.disks; ++disk) {
      d88_disk_info info;
      d88::DiskInfo scanned;
      ASSERT_EQ(d88_get_disk(image, disk, &info), 1);
      ASSERT_TRUE(reader.GetDisk(disk, &scanned));
      EXPECT_EQ(info.offset, static_cast<uint64_t>(scanned.offset));
    }
    // The reader is static but its source lives for one case only, so it is closed before the
    // source goes out of scope.
    reader.Close();
    d88_disk_info none;
    // The index one past the last disk must be refused; in a case of no disks that is index 0.
    EXPECT_EQ(d88_get_disk(image, c.disks, &none), 0);
    EXPECT_EQ(d88_error(image), D88_ERR_ARGUMENT);
    const std::vector<d88_finding> found = Findings(image);
    std::vector<int> kinds;
    for (const d88_finding& f : found) kinds.push_back(f.kind);
    // Compares order and repeats too, so a case lists its kinds in the order the check reports
    // them.
    EXPECT_EQ(kinds, c.kinds);
    // A finding with a negative disk is about the file as a whole, and it is looked for only in
    // the last place. The case's fileOffset and fileValue count only then, and track and record
    // must be -1 as well.
    if (!found.empty() && found.back().disk < 0) {
      EXPECT_EQ(found.back().offset, c.fileOffset);
      EXPECT_EQ(found.back().value, c.fileValue);
      EXPECT_EQ(found.back().track, -1);
      EXPECT_EQ(found.back().record, -1);
    }
    d88_close(image);
  }
}

TEST(D88CDisks, TheNewFindingsHaveTexts) {
  EXPECT_STRNE(d88_finding_text(D88_TRAILING_ZEROS), "");
  EXPECT_STRNE(d88_finding_text(D88_NOT_AN_IMAGE), "");
  // One past the last kind has an empty text, so a kind added behind D88_NOT_AN_IMAGE must move
  // this line along with it.
  EXPECT_STREQ(d88_finding_text(D88_NOT_AN_IMAGE + 1), "");
}

TEST(D88CDisks, AnImageOfTheLibraryIsOneWithNoDisk) {
  d88_image* made = d88_new();
  EXPECT_EQ(d88_check(made, nullptr, 0), 0);
  ASSERT_EQ(d88_add_disk(made, "ONE", 0, 0), 0);
  // Saved while the disk is still there: the second half needs bytes that open as an image of one
  // disk.
  const Bytes one = Saved(made);
  ASSERT_EQ(d88_remove_disk(made, 0), 1);
  EXPECT_EQ(d88_disk_count(made), 0);
  EXPECT_EQ(d88_check(made, nullptr, 0), 0);
  d88_close(made);

  // A D88 whose disks were all removed is told from a file of none.
  d88_image* opened = d88_open_memory(one.data(), one.size());
  ASSERT_EQ(d88_remove_disk(opened, 0), 1);
  EXPECT_EQ(d88_disk_count(opened), 0);
  EXPECT_EQ(d88_check(opened, nullptr, 0), 0);
  d88_close(opened);
}

TEST(D88CDisks, ADiskAddedToAFileOfNoImageTakesAllItsBytes) {
  const Bytes text = {'h', 'e', 'l', 'l', 'o', '\n'};
  d88_image* image = d88_open_memory(text.data(), text.size());
  ASSERT_EQ(d88_disk_count(image), 0);
  d88_disk_info info;
  EXPECT_EQ(d88_get_disk(image, 0, &info), 0);
  EXPECT_EQ(d88_remove_disk(image, 0), 0);
  ASSERT_EQ(d88_add_disk(image, "NEW", 0, 0), 0);
  const Bytes saved = Saved(image);
  // A disk without tracks is its header alone, so none of the six bytes of text remain, either
  // ahead of it or behind it.
  EXPECT_EQ(saved.size(), HeaderSize);
  // Four bytes take in the terminating zero, so the name must end right after its three letters.
  EXPECT_EQ(std::memcmp(saved.data(), "NEW", 4), 0);
  EXPECT_EQ(d88_check(image, nullptr, 0), 0);
  d88_close(image);
}

TEST(D88CDisks, AppendsGoBehindTheLastDiskNotBehindThePadding) {
  const Bytes one = cases::Image({cases::TracksDisk({0, 1})});
  const Bytes padded = cases::WithZeros(one, 2 * HeaderSize);
  d88_image* image = d88_open_memory(padded.data(), padded.size());
  d88_image* source = d88_open_memory(one.data(), one.size());
  ASSERT_EQ(d88_copy_disk(image, source, 0), 1);
  const Bytes saved = Saved(image);
  // The 1376 zeros (2 * 688) are gone. Had the copy gone behind them, the size would be larger by
  // that much.
  ASSERT_EQ(saved.size(), 2 * one.size());
  // Reopening shows that a fresh scan reaches the second disk and finds no padding left to report.
  d88_image* again = d88_open_memory(saved.data(), saved.size());
  EXPECT_EQ(d88_disk_count(again), 2);
  EXPECT_EQ(d88_check(again, nullptr, 0), 0);
  d88_close(again);
  d88_close(source);
  d88_close(image);
}

TEST(D88CDisks, NoDiskIsAppendedBehindASizeFieldBelowAHeader) {
  // 80 tracks of 16 sectors of 256 bytes: 80 * 16 * 256 = 327680.
  const Bytes raw(327680, 0x11);
  // 687 is the largest size field still below a header's 688 bytes.
  for (int32_t size : {0, 7, 100, 687}) {
    SCOPED_TRACE(size);
    const Bytes bytes = cases::SizeField(size);
    d88_image* image = d88_open_memory(bytes.data(), bytes.size());
    d88_image* source = d88_open_memory(bytes.data(), bytes.size());
    ASSERT_EQ(d88_disk_count(image), 1);
    EXPECT_EQ(d88_add_disk(image, "ADDED", 0, 0), -1);
    EXPECT_EQ(d88_error(image), D88_ERR_ARGUMENT);
    EXPECT_EQ(d88_add_raw_disk(image, raw.data(), raw.size(), "RAW"), -1);
    EXPECT_EQ(d88_error(image), D88_ERR_ARGUMENT);
    // The disk to copy comes from a sound image, so the refusal can only be due to the target.
    d88_image* fine = d88_new();
    ASSERT_EQ(d88_add_disk(fine, "FINE", 0, 0), 0);
    EXPECT_EQ(d88_copy_disk(image, fine, 0), -1);
    EXPECT_EQ(d88_error(image), D88_ERR_ARGUMENT);
    d88_close(fine);
    // Three refused appends must leave every byte as it was opened.
    EXPECT_EQ(Saved(image), bytes);
    d88_close(source);
    d88_close(image);
  }
}

TEST(D88CDisks, A688ByteImageOfSizeField7) {
  // No track of a 688-byte file lies behind its header: no D88, and a disk
  // added makes one of that disk alone.
  Bytes bytes(HeaderSize, 0);
  bytes[0] = 'A';
  // The size field is little-endian and its other three bytes stay zero, so this byte alone makes
  // it 7.
  bytes[0x1C] = 7;
  d88_image* image = d88_open_memory(bytes.data(), bytes.size());
  ASSERT_EQ(d88_disk_count(image), 0);
  ASSERT_EQ(d88_add_disk(image, "ADDED", 0, 0), 0);
  Bytes saved = Saved(image);
  d88_close(image);
  image = d88_open_memory(saved.data(), saved.size());
  ASSERT_EQ(d88_disk_count(image), 1);
  d88_disk_info info;
  ASSERT_EQ(d88_get_disk(image, 0, &info), 1);
  EXPECT_STREQ(info.name, "ADDED");
  d88_close(image);

  // In the older layout its track 0 lies behind its 672-byte header: a D88
  // of one disk, behind which the scan would not find a disk added.
  bytes[0x20] = 0xA0;
  // With the byte before it, track 0's entry reads 0x02A0, which is 672: inside a 688-byte header,
  // but just behind a 672-byte one, with 16 bytes of the file left there.
  bytes[0x21] = 0x02;
  image = d88_open_memory(bytes.data(), bytes.size());
  ASSERT_EQ(d88_disk_count(image), 1);
  EXPECT_EQ(d88_add_disk(image, "ADDED", 0, 0), -1);
  EXPECT_EQ(d88_error(image), D88_ERR_ARGUMENT);
  EXPECT_EQ(Saved(image), bytes);
  d88_close(image);
}

TEST(D88CDisks, AMergeCountsTheDisksListed) {
  const Bytes one = cases::Image({cases::TracksDisk({0, 1})});
  const Bytes padded = cases::WithZeros(one, HeaderSize);
  d88_image* dumps[2] = {d88_open_memory(one.data(), one.size()),
                         d88_open_memory(padded.data(), padded.size())};
  d88_merge_report* report = nullptr;
  d88_image* merged = d88_merge(dumps, 2, &report);
  ASSERT_NE(merged, nullptr);
  // The padding of the second dump must not count as a disk of its own, or the two dumps would not
  // hold the same disks.
  EXPECT_EQ(d88_disk_count(merged), 1);
  // The report is released by its own call, apart from the merged image.
  d88_merge_free(report);
  d88_close(merged);
  d88_close(dumps[0]);
  d88_close(dumps[1]);
}

}  // namespace
}  // namespace d88test
