// The reader's tests share one fixture: every case runs on an image read
// from a file and from memory.
#ifndef TESTS_D88_D88_IMAGE_FIXTURE_H_
#define TESTS_D88_D88_IMAGE_FIXTURE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "d88/d88_image.h"
#include "platform/memory_source.h"
#include "faulty_source.h"
#include "image_builder.h"
#include "tool_runner.h"

namespace d88 {
namespace test {

using d88test::Disk;
using d88test::DiskLayout;
using d88test::ImageBuilder;
using d88test::SectorRecord;
using d88test::TempDir;
using Bytes = std::vector<uint8_t>;

// A disk holding only `tracks`, each with sectors 1 to 16 of 256 bytes.
inline Disk DiskWithTracks(std::initializer_list<int> tracks,
                           uint32_t seed = 1) {
  Disk disk;
  disk.seed = seed;
  for (int t : tracks) disk.AddStandardTrack(t);
  return disk;
}

inline SectorRecord Record(uint8_t c, uint8_t h, uint8_t r, uint8_t n,
                           Bytes data) {
  SectorRecord record;
  record.c = c;
  record.h = h;
  record.r = r;
  record.n = n;
  record.data = std::move(data);
  return record;
}

// Where the reader takes its bytes from: every test runs on both.
enum class From { File, Memory };

class D88ImageTest : public ::testing::TestWithParam<From> {
 protected:
  // Where an image lies for the reader: a file, or memory with a source
  // over it.
  struct Place {
    std::filesystem::path path;
    Bytes memory;
    std::optional<platform::MemorySource> source;
  };
  // Opens `bytes` with the reader from `place`: written as its file, or
  // held in its memory.
  bool OpenAt(Place& place, const Bytes& bytes) {
    if (GetParam() == From::Memory) {
      place.memory = bytes;
      place.source.emplace(place.memory.data(), place.memory.size());
      return reader.Open(*place.source);
    }
    EXPECT_TRUE(d88test::WriteFile(place.path, bytes));
    return reader.Open(place.path.c_str());
  }
  bool OpenBytes(const Bytes& bytes) { return OpenAt(first, bytes); }
  // Opens `bytes` as a second image, from the same kind of source, while
  // the first is still there.
  bool OpenOther(const Bytes& bytes) { return OpenAt(second, bytes); }
  Bytes Build() { return image.Build(&layout); }
  bool OpenImage() { return OpenBytes(Build()); }
  // Opens the image and selects disk 0.
  void OpenAndSelect() {
    ASSERT_TRUE(OpenImage());
    ASSERT_TRUE(reader.SelectDisk(0));
  }
  int32_t Read(int track, int r, uint8_t* dest, int32_t max, int n = 1) {
    return reader.ReadSector(track, track / 2, track % 2, r, n, dest, max);
  }
  const Bytes& Data(int track, int r, size_t disk = 0) {
    return image.disk(disk).Find(track, r)->data;
  }

  TempDir dir;
  std::filesystem::path path = dir / "image.d88";
  ImageBuilder image;
  std::vector<DiskLayout> layout;
  Place first{path, {}, {}};
  Place second{dir / "other.d88", {}, {}};
  D88Image reader;
};

}  // namespace test
}  // namespace d88

#endif  // TESTS_D88_D88_IMAGE_FIXTURE_H_
