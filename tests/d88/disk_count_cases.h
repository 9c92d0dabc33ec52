// The files the library's disk counting is held to, made by the image
// builder: images of every layout the tests have, size fields below 688,
// zero padding, 64 and 65 disks, and files that hold no D88 image. Shared
// by the library's suite and the command's.
#ifndef TESTS_D88_DISK_COUNT_CASES_H_
#define TESTS_D88_DISK_COUNT_CASES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "d88/d88.h"
#include "image_builder.h"

namespace d88test {

struct CountCase {
  std::string name;  // a file name for it: its extension says what it is
  std::vector<uint8_t> bytes;
  int disks;  // d88_disk_count
  bool more;  // d88_more_disks
  // The kinds of d88_check's findings, in order.
  std::vector<int> kinds;
  // The last finding's offset and value where it is about the file (disk
  // -1): D88_TRAILING_ZEROS or D88_NOT_AN_IMAGE.
  uint64_t fileOffset = 0;
  uint32_t fileValue = 0;
};

namespace cases {

inline Disk TracksDisk(std::initializer_list<int> tracks, uint32_t seed = 1) {
  Disk disk;
  disk.seed = seed;
  for (int t : tracks) disk.AddStandardTrack(t);
  return disk;
}

inline std::vector<uint8_t> Image(const std::vector<Disk>& disks) {
  ImageBuilder builder;
  for (const Disk& disk : disks) builder.AddDisk(disk);
  return builder.Build();
}

// One disk of tracks 0 and 1 whose size field is `size`, then a disk of
// track 0: the reader's scan steps into the first disk's own bytes.
inline std::vector<uint8_t> SizeField(int32_t size) {
  Disk first = TracksDisk({0, 1});
  first.sizeField = size;
  return Image({first, TracksDisk({0}, 2)});
}

inline std::vector<uint8_t> WithZeros(std::vector<uint8_t> image,
                                      size_t zeros) {
  image.resize(image.size() + zeros, 0);
  return image;
}

// A raw 2D image (80 tracks of 16 sectors of 256 bytes) of the builder's
// sector contents, of the first seed whose first bytes give a size field of
// no disk's and a track table of entries past the file, as a raw image's
// sectors mostly do.
inline std::vector<uint8_t> RawSectors() {
  for (uint32_t seed = 1;; ++seed) {
    Disk full = TracksDisk({}, seed);
    std::vector<uint8_t> raw;
    for (int t = 0; t < StandardTracks; ++t) {
      full.AddStandardTrack(t);
      for (const SectorRecord& record : full.tracks[t])
        raw.insert(raw.end(), record.data.begin(), record.data.end());
    }
    const auto le32 = [&](size_t at) {
      return static_cast<uint32_t>(raw[at] | raw[at + 1] << 8 |
                                   raw[at + 2] << 16 |
                                   static_cast<uint32_t>(raw[at + 3]) << 24);
    };
    const uint32_t size = le32(0x1C);
    bool outside = size < HeaderSize || size >= 0x80000000u;
    for (int t = 0; outside && t < TrackCount; ++t) {
      const uint32_t entry = le32(0x20 + 4 * t);
      outside = entry == 0 || entry < HeaderSize ||
                entry > raw.size() - RecordHeaderSize;
    }
    if (outside) return raw;
  }
}

}  // namespace cases

inline std::vector<CountCase> CountCases() {
  using namespace cases;
  std::vector<CountCase> out;
  const auto add = [&](std::string name, std::vector<uint8_t> bytes, int disks,
                       bool more, std::vector<int> kinds, uint64_t offset = 0,
                       uint32_t value = 0) {
    out.push_back({name, bytes, disks, more, kinds, offset, value});
  };
  {
    Disk disk;
    for (int t = 0; t < StandardTracks; ++t) disk.AddStandardTrack(t);
    for (auto& track : disk.tracks)
      for (SectorRecord& record : track.second)
        record.data.assign(SectorSize, 0xE5);
    add("fm7-empty.d88", Image({disk}), 1, false, {});
  }
  {
    std::vector<uint8_t> named = Image({TracksDisk({0, 1})});
    for (size_t i = 0; i < 17; ++i) named[i] = static_cast<uint8_t>('A' + i);
    add("full-name.d88", named, 1, false, {});
  }
  add("older.d88", OlderLayout(Image({TracksDisk({0, 1, 2})})), 1, false, {});
  {
    Disk gaps = TracksDisk({0, 1, 2});
    gaps.trackOrder = {2, 0, 1};
    gaps.gapBehind[0] = 100;
    add("gaps.d88", Image({gaps, TracksDisk({3}, 2)}), 2, false,
        {D88_TRACK_OUT_OF_ORDER});
  }
  add("size-0.d88", SizeField(0), 1, false, {D88_SIZE_NOT_A_DISK});
  add("size-7.d88", SizeField(7), 1, false, {D88_SIZE_NOT_A_DISK});
  add("size-100.d88", SizeField(100), 1, false, {D88_SIZE_NOT_A_DISK});
  add("size-687.d88", SizeField(687), 1, false, {D88_SIZE_NOT_A_DISK});
  {
    // A header of size 0 and no track: nothing of it makes a D88.
    Disk bare;
    bare.SetName("BARE");
    bare.sizeField = 0;
    add("size-0-bare.d88", Image({bare}), 0, false, {D88_NOT_AN_IMAGE}, 0,
        HeaderSize);
  }
  const std::vector<uint8_t> one = Image({TracksDisk({0, 1})});
  add("zeros-600.d88", WithZeros(one, 600), 1, false, {D88_TRAILING_ZEROS},
      one.size(), 600);
  add("zeros-688.d88", WithZeros(one, 688), 1, false, {D88_TRAILING_ZEROS},
      one.size(), 688);
  add("zeros-5000.d88", WithZeros(one, 5000), 1, false, {D88_TRAILING_ZEROS},
      one.size(), 5000);
  const std::vector<Disk> sixtyFour(64, Disk());
  const std::vector<Disk> sixtyFive(65, Disk());
  const std::vector<uint8_t> image64 = Image(sixtyFour);
  add("disks-64.d88", image64, 64, false, {});
  add("disks-64-zeros.d88", WithZeros(image64, 688), 64, false,
      {D88_TRAILING_ZEROS}, image64.size(), 688);
  add("disks-65.d88", Image(sixtyFive), 64, true, {});
  add("text.txt", {'h', 'e', 'l', 'l', 'o', '\n'}, 0, false, {D88_NOT_AN_IMAGE},
      0, 6);
  add("empty.d88", {}, 0, false, {D88_NOT_AN_IMAGE}, 0, 0);
  add("blank.2d", std::vector<uint8_t>(327680, 0), 0, false, {D88_NOT_AN_IMAGE},
      0, 327680);
  add("sectors.2d", RawSectors(), 0, false, {D88_NOT_AN_IMAGE}, 0, 327680);
  return out;
}

}  // namespace d88test

#endif  // TESTS_D88_DISK_COUNT_CASES_H_
