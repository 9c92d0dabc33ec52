// d88 list --json on the suite's case images and on images of odd layouts
// (a 672-byte header, a cut file, a track table out of order), each set
// beside what the C library says of the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "d88/d88.h"
#include "d88cmd_support.h"
#include "json_reader.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

// Every field of the listing of `path` against d88's own calls on it.
void ExpectListingMatchesLibrary(const fs::path& path) {
  // The command runs in the image's own directory and gets the bare file name.
  const RunResult result =
      RunD88(path.parent_path(), {"list", "--json", path.filename()});
  ASSERT_EQ(result.status, 0) << path << ": " << result.err;
  const std::optional<JsonValue> json = ParseJson(result.out);
  ASSERT_TRUE(json.has_value()) << path;
  const JsonValue& disks = (*json)["disks"];
  d88_image* image = d88_open(path.string().c_str());
  ASSERT_NE(image, nullptr) << path;
  // The counts must match before the loop indexes the listing by disk number.
  ASSERT_EQ(disks.size(), static_cast<size_t>(d88_disk_count(image))) << path;
  for (int d = 0; d < d88_disk_count(image); ++d) {
    const JsonValue& disk = disks[static_cast<size_t>(d)];
    d88_disk_info info;
    ASSERT_TRUE(d88_get_disk(image, d, &info));
    const std::string at =
        path.filename().string() + " disk " + std::to_string(d);
    EXPECT_EQ(disk["index"].number, d) << at;
    EXPECT_EQ(disk["name"].text, info.name) << at;  // ASCII names
    EXPECT_EQ(disk["media"].number, info.media) << at;
    EXPECT_EQ(disk["write_protected"].boolean, info.write_protected != 0) << at;
    EXPECT_EQ(disk["offset"].number, static_cast<int64_t>(info.offset)) << at;
    EXPECT_EQ(disk["size"].number, info.size) << at;
    // The listing leaves out tracks without records, so a track's place in it is not its number:
    // on a disk holding only track 3, that track is entry 0. This counts the entries matched so
    // far.
    size_t listed = 0;
    for (int t = 0; t < 164; ++t) {
      // The buffer starts with room for 512 records and is then cut to the number the library
      // returned, so an empty vector means a track with no records.
      std::vector<d88_record> records(512);
      records.resize(static_cast<size_t>(
          d88_track_records(image, d, t, records.data(), 512)));
      if (records.empty()) continue;
      const JsonValue& track = disk["tracks"][listed++];
      EXPECT_EQ(track["track"].number, t) << at;
      EXPECT_EQ(track["offset"].number, d88_track_offset(image, d, t)) << at;
      // Stops here on a difference, since the loop below uses one index for both lists.
      ASSERT_EQ(track["records"].size(), records.size())
          << at << " track " << t;
      for (size_t i = 0; i < records.size(); ++i) {
        const JsonValue& r = track["records"][i];
        const d88_record& want = records[i];
        // Pairs of listed and expected value, widened to one signed type so that a single loop can
        // compare them all.
        const int64_t fields[][2] = {
            {r["c"].number, want.c},
            {r["h"].number, want.h},
            {r["r"].number, want.r},
            {r["n"].number, want.n},
            {r["count"].number, want.count},
            {r["density"].number, want.density},
            {r["deleted"].number, want.deleted},
            {r["status"].number, want.status},
            {r["length"].number, want.length},
            {r["offset"].number, static_cast<int64_t>(want.offset)}};
        for (const auto& field : fields)
          EXPECT_EQ(field[0], field[1]) << at << " track " << t << " #" << i;
      }
    }
    // The loop looks only for tracks the library knows; this catches extra ones in the listing.
    EXPECT_EQ(disk["tracks"].size(), listed) << at;
  }
  d88_close(image);
}

TEST(D88ListCases, EveryCaseImageListsAsTheLibraryReadsIt) {
  std::vector<fs::path> images;
  std::error_code error;
  // With the error code, a directory that can't be opened gives an empty walk instead of an
  // exception, and the assertion below then fails and names the directory.
  for (const fs::directory_entry& entry :
       fs::directory_iterator(D88CMD_CASE_IMAGES, error))
    if (entry.path().extension() == ".d88") images.push_back(entry.path());
  ASSERT_FALSE(images.empty()) << "no case images in " << D88CMD_CASE_IMAGES;
  for (const fs::path& image : images) ExpectListingMatchesLibrary(image);
}

TEST(D88ListCases, OddLayoutsListAsTheLibraryReadsThem) {
  TempDir dir;
  ImageBuilder plain;
  plain.AddDisk(SmallDisk("PLAIN", {0, 1, 2}));
  plain.AddDisk(SmallDisk("SECOND", {3}));
  const std::vector<uint8_t> two = plain.Build();

  std::vector<uint8_t> cut = two;
  // A record takes 16 + 256 = 272 bytes, so losing 300 removes the last one and cuts into the one
  // before it. The cut falls in the second disk, whose size field still has the full length.
  cut.resize(cut.size() - 300);
  // Built with the usual header here; OlderLayout turns the finished bytes into the shorter form
  // in the table below.
  ImageBuilder older;
  older.AddDisk(SmallDisk("OLDER", {0, 4}));
  ImageBuilder reordered;
  Disk& swapped = reordered.AddDisk(SmallDisk("SWAPPED", {0, 1}));
  // The first track's 16 records fill 16 * 272 = 4352 bytes after the header, so this entry points
  // at the second track's data and the next one at the first's.
  swapped.trackOffsetOverrides[0] = HeaderSize + 16 * (16 + 256);
  swapped.trackOffsetOverrides[1] = HeaderSize;
  swapped.trackOffsetOverrides[9] = 100;  // inside the header
  ImageBuilder marked;
  Disk& odd = marked.AddDisk(SmallDisk("MARKED", {0}));
  // These marks change what the listing must show for a record, while its data stays as built.
  odd.Find(0, 2)->deletedMark = 0x10;
  odd.Find(0, 3)->status = 0xB0;
  odd.Find(0, 4)->sectorCount = 3;  // ends the walk after it

  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } images[] = {{"cut.d88", cut},
                {"older.d88", OlderLayout(older.Build())},
                {"reordered.d88", reordered.Build()},
                {"marked.d88", marked.Build()}};
  for (const auto& image : images) {
    // The image has to be on disk, because the command and the library each open it by path.
    ASSERT_TRUE(WriteFile(dir / image.name, image.bytes));
    ExpectListingMatchesLibrary(dir / image.name);
  }
}

}  // namespace
}  // namespace d88test
