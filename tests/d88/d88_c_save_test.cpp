// Saves through the C interface: an unedited image saves byte for byte
// whatever its layout, from a file and from memory; an edited disk comes
// out in the canonical layout with what was set while the disks around it
// keep their bytes; disks copied and removed keep their bytes as stored;
// and a save replaces its file in one step or leaves it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "d88/d88.h"
#include "d88_c_write_fixture.h"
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

struct Layout {
  const char* name;
  Bytes bytes;
  bool editable;  // whether disk 0 can be rewritten
};

// Disk 0 with tracks 0 to 2, disk 1 with tracks 0 and 3.
ImageBuilder TwoDisks() {
  ImageBuilder two;
  two.AddDisk(DiskWithTracks({0, 1, 2}, 1));
  two.AddDisk(DiskWithTracks({0, 3}, 2));
  return two;
}

std::vector<Layout> Layouts() {
  std::vector<DiskLayout> where;
  const Bytes canonical = TwoDisks().Build(&where);

  // Gaps: 100 bytes behind track 0 of disk 0, the later offsets and size
  // moved on.
  ImageBuilder gaps = TwoDisks();
  gaps.disk(0).gapBehind[0] = 100;

  // Out of order: disk 0 alone, its tracks 1 and 2 stored the other way
  // round.
  ImageBuilder reordered;
  reordered.AddDisk(DiskWithTracks({0, 1, 2}, 1)).trackOrder = {0, 2, 1};

  // The older 672-byte header on the first disk.
  ImageBuilder older = TwoDisks();
  older.disk(0).olderHeader = true;

  Bytes trailing = canonical;
  trailing.insert(trailing.end(), {'t', 'a', 'i', 'l'});
  Bytes cut = canonical;
  d88test::ShrinkSize(cut, where[0].size / 2);
  return {{"canonical", canonical, true},
          {"gaps", gaps.Build(), true},
          {"out_of_order", reordered.Build(), true},
          {"older_header", older.Build(), true},
          {"trailing", trailing, true},
          {"cut", cut, false}};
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

}  // namespace
}  // namespace test
}  // namespace d88
