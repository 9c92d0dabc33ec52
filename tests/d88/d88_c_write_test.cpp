// Edits and saves through the C interface: an unedited image saves byte
// for byte whatever its layout, an edited disk comes out in the canonical
// layout with what was set, the disks around it keep their bytes, and a
// failed call or save changes nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "d88/d88.h"
#include "d88_image_fixture.h"

namespace d88 {
namespace test {
namespace {

using d88test::ReadFile;
using d88test::WriteFile;

// What a reader finds in an image: per disk its fields, per record its
// fields but offset and its data.
std::string Listing(d88_image* image) {
  std::string out;
  for (int disk = 0; disk < d88_disk_count(image); ++disk) {
    d88_disk_info info;
    EXPECT_EQ(d88_get_disk(image, disk, &info), 1);
    out += "disk " + std::string(info.name) + " " + std::to_string(info.media) +
           " " + std::to_string(info.write_protected) + "\n";
    for (int track = 0; track < 164; ++track) {
      d88_record records[64];
      const int count = d88_track_records(image, disk, track, records, 64);
      for (int i = 0; i < count && i < 64; ++i) {
        const d88_record& r = records[i];
        size_t length = 0;
        const char* data =
            static_cast<const char*>(d88_record_data(image, &r, &length));
        out += std::to_string(track) + ":" + std::to_string(r.c) + "," +
               std::to_string(r.h) + "," + std::to_string(r.r) + "," +
               std::to_string(r.n) + " " + std::to_string(r.count) + " " +
               std::to_string(r.density) + " " + std::to_string(r.deleted) +
               " " + std::to_string(r.status) + " " + std::to_string(r.length) +
               " " + std::string(data != nullptr ? data : "", length) + "\n";
      }
    }
  }
  return out;
}

Bytes Saved(d88_image* image) {
  Bytes out(d88_save_memory(image, nullptr, 0));
  EXPECT_EQ(d88_save_memory(image, out.data(), out.size()), out.size());
  return out;
}

struct Layout {
  const char* name;
  Bytes bytes;
  bool editable;  // whether disk 0 can be rewritten
};

std::vector<Layout> Layouts() {
  ImageBuilder two;
  two.AddDisk(DiskWithTracks({0, 1, 2}, 1));
  two.AddDisk(DiskWithTracks({0, 3}, 2));
  std::vector<DiskLayout> where;
  const Bytes canonical = two.Build(&where);
  const size_t first = where[0].size;  // disk 0's bytes

  // Gaps: 100 bytes behind track 0 of disk 0, the later offsets and size
  // moved on.
  Bytes gaps = canonical;
  const size_t track1 = where[0].records.at(1)[0];
  gaps.insert(gaps.begin() + static_cast<std::ptrdiff_t>(track1), 100, 0xEE);
  auto add32 = [](Bytes& b, size_t at, uint32_t more) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{b[at + i]} << (8 * i);
    v += more;
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  add32(gaps, 0x1C, 100);
  add32(gaps, 0x20 + 4 * 1, 100);
  add32(gaps, 0x20 + 4 * 2, 100);

  // Out of order: disk 0's tracks 1 and 2 stored the other way round.
  Disk swapped = DiskWithTracks({0, 1, 2}, 1);
  ImageBuilder reordered;
  reordered.AddDisk(swapped);
  Bytes out_of_order = reordered.Build(&where);
  {
    const size_t a = where[0].records.at(1)[0], b = where[0].records.at(2)[0];
    const size_t len = b - a;
    Bytes first(out_of_order.begin() + a, out_of_order.begin() + b);
    std::copy(out_of_order.begin() + b, out_of_order.begin() + b + len,
              out_of_order.begin() + a);
    std::copy(first.begin(), first.end(), out_of_order.begin() + a + len);
    for (int i = 0; i < 4; ++i) {
      std::swap(out_of_order[0x24 + i], out_of_order[0x28 + i]);
    }
    add32(out_of_order, 0x24, 0);
  }

  // The older 672-byte header on the first disk.
  Bytes older =
      d88test::OlderLayout(Bytes(canonical.begin(), canonical.begin() + first));
  older.insert(older.end(), canonical.begin() + first, canonical.end());

  Bytes trailing = canonical;
  trailing.insert(trailing.end(), {'t', 'a', 'i', 'l'});
  Bytes cut(canonical.begin(), canonical.begin() + first / 2);
  return {{"canonical", canonical, true},       {"gaps", gaps, true},
          {"out_of_order", out_of_order, true}, {"older_header", older, true},
          {"trailing", trailing, true},         {"cut", cut, false}};
}

TEST(D88CWrite, UneditedSavesByteForByteAndAnEditKeepsTheRest) {
  TempDir dir;
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    const std::string path = (dir.path() / layout.name).string();
    ASSERT_TRUE(WriteFile(path, layout.bytes));
    d88_image* file = d88_open(path.c_str());
    d88_image* memory =
        d88_open_memory(layout.bytes.data(), layout.bytes.size());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Saved(file), layout.bytes);
    EXPECT_EQ(Saved(memory), layout.bytes);
    const std::string copy = path + ".copy";
    ASSERT_EQ(d88_save(file, copy.c_str()), 1);
    EXPECT_EQ(ReadFile(copy).value(), layout.bytes);

    // A sector rewritten with other bytes of another length.
    const std::string before = Listing(memory);
    const char text[] = "rewritten";
    const int wrote =
        d88_write_sector(memory, 0, 0, 0, 0, 3, 1, text, sizeof text);
    if (!layout.editable) {
      EXPECT_EQ(wrote, 0);
      EXPECT_EQ(d88_error(memory), D88_ERR_TRUNCATED);
      EXPECT_EQ(Saved(memory), layout.bytes);
    } else {
      ASSERT_EQ(wrote, 1) << d88_error_text(d88_error(memory));
      const Bytes edited = Saved(memory);
      d88_image* again = d88_open_memory(edited.data(), edited.size());
      std::string expected = before;
      const std::string old_line_start = "0:0,0,3,1 16 0 0 0 256 ";
      const size_t at = expected.find(old_line_start);
      ASSERT_NE(at, std::string::npos);
      expected.replace(
          at, old_line_start.size() + 256,
          "0:0,0,3,1 16 0 0 0 10 " + std::string(text, sizeof text));
      EXPECT_EQ(Listing(again), expected);
      EXPECT_EQ(Listing(memory), expected);
      // The disk is canonical: header, tracks in order, size the sum.
      d88_disk_info info;
      ASSERT_EQ(d88_get_disk(again, 0, &info), 1);
      EXPECT_EQ(info.header_size, 688u);
      EXPECT_EQ(d88_track_offset(again, 0, 0), 688u);
      // Any later disk keeps its bytes, and so does whatever follows.
      d88_disk_info old_first;
      ASSERT_EQ(d88_get_disk(file, 0, &old_first), 1);
      EXPECT_EQ(
          Bytes(edited.begin() + info.size, edited.end()),
          Bytes(layout.bytes.begin() + old_first.size, layout.bytes.end()));
      d88_close(again);
    }
    d88_close(file);
    d88_close(memory);
  }
}

TEST(D88CWrite, SameLengthWriteOnCanonicalDiskChangesThoseBytesAlone) {
  const Bytes original = Layouts()[0].bytes;
  d88_image* image = d88_open_memory(original.data(), original.size());
  d88_record found;
  ASSERT_EQ(d88_find_sector(image, 1, 1, 1, 7, &found), 1);
  const Bytes data(256, 0x5A);
  for (int round = 0; round < 2; ++round)  // from the base, then in place
    ASSERT_EQ(d88_write_sector(image, 1, 3, 1, 1, 7, 1, data.data(), 256), 1);
  Bytes expected = original;
  std::copy(data.begin(), data.end(), expected.begin() + found.offset + 16);
  EXPECT_EQ(Saved(image), expected);
  d88_close(image);
}

TEST(D88CWrite, BuiltDiskKeepsEveryFieldAsSet) {
  d88_image* image = d88_new();
  ASSERT_EQ(d88_disk_count(image), 0);
  EXPECT_EQ(d88_save_memory(image, nullptr, 0), 0u);
  ASSERT_EQ(d88_add_disk(image, "BUILT", 0x10, 1), 0);
  ASSERT_EQ(d88_format_disk(image, 0, 4, 5, 2, 0x40, 0xE5), 1);
  d88_record set[3] = {};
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
    data.emplace_back(lengths[i], static_cast<uint8_t>('a' + i));
    pointers.push_back(lengths[i] > 0 ? data.back().data() : nullptr);
  }
  ASSERT_EQ(d88_set_track(image, 0, 2, set, pointers.data(), 3), 1);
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
    EXPECT_EQ(got[i].r, set[i].r);
    EXPECT_EQ(got[i].n, set[i].n);
    EXPECT_EQ(got[i].count, set[i].count);
    EXPECT_EQ(got[i].density, 0x40);
    EXPECT_EQ(got[i].deleted, set[i].deleted);
    EXPECT_EQ(got[i].status, set[i].status);
    EXPECT_EQ(got[i].length, set[i].length);
    uint8_t read[256];
    EXPECT_EQ(d88_read_record(again, &got[i], read, sizeof read), lengths[i]);
    EXPECT_EQ(Bytes(read, read + lengths[i]), data[i]);
  }
  // The formatted tracks: five 512-byte sectors of 0xE5, C = t / 2.
  ASSERT_EQ(d88_track_records(again, 0, 1, got, 8), 5);
  EXPECT_EQ(got[4].c, 0);
  EXPECT_EQ(got[4].h, 1);
  EXPECT_EQ(got[4].r, 5);
  EXPECT_EQ(got[4].length, 512);
  EXPECT_EQ(d88_track_records(again, 0, 3, got, 8), 0);
  EXPECT_EQ(d88_track_offset(again, 0, 3), 0u);
  d88_close(again);
  d88_close(image);
}

TEST(D88CWrite, FailedCallsLeaveTheImageAsItWas) {
  d88_image* image = d88_new();
  ASSERT_EQ(d88_add_disk(image, "A", 0, 0), 0);
  const Bytes before = Saved(image);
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, c.expected);
    EXPECT_EQ(Saved(image), before);
  }
  for (int i = 1; i < 64; ++i) ASSERT_EQ(d88_add_disk(image, "", 0, 0), i);
  EXPECT_EQ(d88_add_disk(image, "", 0, 0), -1);
  EXPECT_EQ(d88_error(image), D88_ERR_ARGUMENT);
  EXPECT_EQ(d88_copy_disk(image, image, 0), -1);
  EXPECT_EQ(d88_disk_count(image), 64);
  d88_close(image);
}

TEST(D88CWrite, CopyRemoveAndInfoWorkOnBytesAsStored) {
  const Layout gaps = Layouts()[1];
  d88_image* source = d88_open_memory(gaps.bytes.data(), gaps.bytes.size());
  d88_disk_info first, second;
  ASSERT_EQ(d88_get_disk(source, 0, &first), 1);
  ASSERT_EQ(d88_get_disk(source, 1, &second), 1);
  // Joined the other way round: each disk's bytes as stored, gaps kept.
  d88_image* joined = d88_new();
  ASSERT_EQ(d88_copy_disk(joined, source, 1), 0);
  ASSERT_EQ(d88_copy_disk(joined, source, 0), 1);
  Bytes expected(gaps.bytes.begin() + first.size, gaps.bytes.end());
  expected.insert(expected.end(), gaps.bytes.begin(),
                  gaps.bytes.begin() + first.size);
  EXPECT_EQ(Saved(joined), expected);
  ASSERT_EQ(d88_remove_disk(joined, 0), 1);
  EXPECT_EQ(Saved(joined),
            Bytes(gaps.bytes.begin(), gaps.bytes.begin() + first.size));
  // Header fields change in place; the rest of the disk stays as stored.
  d88_disk_info info = first;
  std::strcpy(info.name, "RENAMED");
  info.write_protected = 1;
  info.media = 0x20;
  ASSERT_EQ(d88_set_disk_info(joined, 0, &info), 1);
  const Bytes renamed = Saved(joined);
  ASSERT_EQ(renamed.size(), first.size);
  EXPECT_EQ(std::string(renamed.begin(), renamed.begin() + 8),
            std::string("RENAMED\0", 8));
  EXPECT_EQ(renamed[0x1A], 0x10);
  EXPECT_EQ(renamed[0x1B], 0x20);
  EXPECT_TRUE(std::equal(renamed.begin() + 0x1C, renamed.end(),
                         gaps.bytes.begin() + 0x1C));
  // Bytes behind the last disk go when a disk is added behind it.
  const Layout trailing = Layouts()[4];
  d88_image* tail =
      d88_open_memory(trailing.bytes.data(), trailing.bytes.size());
  ASSERT_EQ(d88_add_disk(tail, "NEW", 0, 0), 2);
  EXPECT_EQ(Saved(tail).size(), trailing.bytes.size() - 4 + 688);
  // A cut disk is not copied.
  const Layout cut = Layouts()[5];
  d88_image* cut_image = d88_open_memory(cut.bytes.data(), cut.bytes.size());
  EXPECT_EQ(d88_copy_disk(joined, cut_image, 0), -1);
  EXPECT_EQ(d88_error(joined), D88_ERR_TRUNCATED);
  for (d88_image* image : {source, joined, tail, cut_image}) d88_close(image);
}

TEST(D88CWrite, SaveReplacesInOneStepOrLeavesTheFile) {
  TempDir dir;
  d88_image* image = d88_new();
  ASSERT_EQ(d88_add_disk(image, "S", 0, 0), 0);
  const Bytes bytes = Saved(image);
  // Through a link: the link is replaced, not what it points to. Where
  // links cannot be made (Windows without the right), a plain file stands.
  const auto target = dir.path() / "target";
  const auto link = dir.path() / "link.d88";
  ASSERT_TRUE(WriteFile(target, {'o', 'l', 'd'}));
  std::error_code no_link;
  std::filesystem::create_symlink(target, link, no_link);
  if (no_link) {
    ASSERT_TRUE(WriteFile(link, {'o', 'l', 'd'}));
  }
  ASSERT_EQ(d88_save(image, link.string().c_str()), 1);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(link).value(), bytes);
  EXPECT_EQ(ReadFile(target).value(), Bytes({'o', 'l', 'd'}));
  // A directory of that name stays, and no temporary file is left.
  const auto folder = dir.path() / "folder";
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(folder / "inner");
  EXPECT_EQ(d88_save(image, folder.string().c_str()), 0);
  EXPECT_EQ(d88_error(image), D88_ERR_IO);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "inner"));
  EXPECT_EQ(d88_save(image, (dir.path() / "none" / "x.d88").string().c_str()),
            0);
  EXPECT_EQ(errno, ENOENT);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 3);  // target, link.d88, folder
  d88_close(image);
}

// Two disks of one track, disk 1's size field saying 2 GiB, not below 688:
// the file ends inside it. `where` gets the disks' places.
Bytes SecondDiskOfTwoGibibytes(std::vector<DiskLayout>* where) {
  ImageBuilder two;
  two.AddDisk(DiskWithTracks({0}, 1));
  two.AddDisk(DiskWithTracks({0}, 2));
  Bytes bytes = two.Build(where);
  const size_t field = (*where)[1].start + 0x1C;
  for (size_t i = 0; i < 4; ++i) bytes[field + i] = i == 3 ? 0x80 : 0x00;
  return bytes;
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
  SectorRecord& last = first.tracks[0].back();
  last.data.resize(156);
  last.dataLength = 256;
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
  SectorRecord& last = disk.tracks[1].back();
  last.data.resize(156);
  last.dataLength = 256;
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
