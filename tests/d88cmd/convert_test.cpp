// d88 convert: raw images of every size libd88 knows to a one-disk D88 and
// back byte for byte, the direction by OUT's extension, and the sector
// that keeps a disk from a raw layout named.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "d88/d88.h"
#include "d88cmd_support.h"

namespace d88test {
namespace {

// Sends raw images through the command to D88 and back and expects the same bytes, then converts
// disks made by the image builder. A Geometry row describes one raw layout; RawImage fills it with
// bytes that depend on position, so a swapped or shifted sector changes the result. The library
// opens the intermediate D88 to confirm the media byte and sector count, which the round trip
// alone would not show. The last test damages one sector and expects it to be named.
struct Geometry {
  const char* extension;
  int cylinders, sectors, n;
  uint8_t media;
};

// Sectors whose bytes tell where they come from.
std::vector<uint8_t> RawImage(const Geometry& g) {
  std::vector<uint8_t> raw;
  // The sector size follows from N: 1 gives 256 bytes, 2 gives 512 and 3 gives 1024.
  const size_t size = static_cast<size_t>(128) << g.n;
  // Two sides to a cylinder, so track t is cylinder t / 2, side t % 2. Track 1, sector 2, byte 3
  // holds 7 + 26 + 3 = 36; larger sums wrap at 256.
  for (int t = 0; t < g.cylinders * 2; ++t)
    for (int r = 1; r <= g.sectors; ++r)
      for (size_t i = 0; i < size; ++i)
        raw.push_back(static_cast<uint8_t>(t * 7 + r * 13 + i));
  return raw;
}

TEST(D88Convert, RawToD88AndBackIsByteExact) {
  // The six sizes all differ, from 327,680 bytes for .2d to 1,474,560 for .img. The .IMG and .img
  // rows share an extension but for case, so the extension alone cannot settle the geometry.
  const Geometry geometries[] = {
      {".2d", 40, 16, 1, 0x00}, {".2dd", 80, 16, 1, 0x10},
      {".IMG", 80, 9, 2, 0x10}, {".2hd", 80, 15, 2, 0x20},
      {".hdm", 77, 8, 3, 0x20}, {".img", 80, 18, 2, 0x20},
  };
  for (const Geometry& g : geometries) {
    TempDir dir;
    const std::vector<uint8_t> raw = RawImage(g);
    const std::string in = std::string("disk") + g.extension;
    ASSERT_TRUE(WriteFile(dir / in, raw));
    const RunResult toD88 = RunD88(dir.path(), {"convert", in, "disk.D77"});
    ASSERT_EQ(toD88.status, 0) << in << ": " << toD88.err;

    const std::optional<std::vector<uint8_t>> d88 = ReadFile(dir / "disk.D77");
    ASSERT_TRUE(d88.has_value());
    d88_image* image = d88_open_memory(d88->data(), d88->size());
    d88_disk_info info;
    ASSERT_EQ(d88_disk_count(image), 1) << in;
    ASSERT_TRUE(d88_get_disk(image, 0, &info));
    EXPECT_EQ(info.media, g.media) << in;
    // The last track is asked for, 79 with 40 cylinders, so an image that stops early fails. The
    // null buffer of capacity 0 asks for the count alone.
    EXPECT_EQ(d88_track_records(image, 0, 2 * g.cylinders - 1, nullptr, 0),
              g.sectors)
        << in;
    d88_close(image);

    const std::string out = std::string("back") + g.extension;
    const RunResult toRaw = RunD88(dir.path(), {"convert", "disk.D77", out});
    ASSERT_EQ(toRaw.status, 0) << in << ": " << toRaw.err;
    EXPECT_EQ(ReadFile(dir / out), raw) << in;
    // Where the input sorts depends on its extension: disk.2d comes before disk.D77, disk.hdm
    // after it.
    std::vector<std::string> names = {out, in, "disk.D77"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.List(), names);
  }
}

TEST(D88Convert, ABuiltDiskBecomesItsSectorsInOrder) {
  TempDir dir;
  ImageBuilder builder;
  const Disk& disk = builder.AddDisk(StandardDisk(Kind::System, 7));
  ASSERT_TRUE(WriteFile(dir / "system.d88", builder.Build()));
  std::vector<uint8_t> expected;
  // A raw image has no sector IDs, so the expected bytes are laid out by track and then by R from
  // 1, whatever order the D88 stores them in.
  for (int t = 0; t < StandardTracks; ++t)
    for (int r = 1; r <= SectorsPerTrack; ++r)
      expected.insert(expected.end(), disk.Find(t, r)->data.begin(),
                      disk.Find(t, r)->data.end());
  const RunResult result =
      RunD88(dir.path(), {"convert", "system.d88", "system.2d"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(dir / "system.2d"), expected);
}

TEST(D88Convert, NamesTheSectorThatDoesNotFit) {
  // The expected C and H follow from the track number: track 9 is C 4 H 1, track 12 is C 6 H 0.
  // The short sector keeps N 1, which means 256 bytes, but holds only 128.
  const struct {
    const char* what;
    void (*damage)(Disk&);
    std::string named;
  } cases[] = {
      {"missing", [](Disk& d) { d.RemoveSector(9, 5); },
       "track 9, sector C 4 H 1 R 5 N 1 is missing"},
      {"failed", [](Disk& d) { d.Find(12, 3)->status = 0xB0; },
       "track 12, sector C 6 H 0 R 3 N 1"},
      {"short", [](Disk& d) { d.Find(3, 16)->data.resize(128); },
       "track 3, sector C 1 H 1 R 16 N 1"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ImageBuilder builder;
    c.damage(builder.AddDisk(StandardDisk(Kind::Unknown)));
    ASSERT_TRUE(WriteFile(dir / "bad.d88", builder.Build()));
    const RunResult result =
        RunD88(dir.path(), {"convert", "bad.d88", "bad.2d"});
    EXPECT_EQ(result.status, 2) << c.what;
    EXPECT_NE(result.err.find("bad.d88: "), std::string::npos) << c.what;
    EXPECT_NE(result.err.find(c.named), std::string::npos)
        << c.what << ": " << result.err;
    // The input is the only file left, so a refused conversion leaves no partial bad.2d.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"bad.d88"}) << c.what;
  }
}

}  // namespace
}  // namespace d88test
