// Running the d88 command, small disks, the older header layout, digests.
#include "d88cmd_support.h"

#include <cstdio>

#include "platform/sha1.h"

namespace d88test {

namespace {

uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutLE32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

RunResult RunD88(const std::filesystem::path& dir,
                 const std::vector<std::filesystem::path>& args) {
  RunOptions options;
  options.argv0 = "d88";
  return RunToolIn(dir, args, options);
}

Disk SmallDisk(const std::string& name, std::initializer_list<int> tracks,
               uint32_t seed) {
  Disk disk;
  disk.seed = seed;
  disk.SetName(name);
  for (const int track : tracks) disk.AddStandardTrack(track);
  return disk;
}

std::vector<uint8_t> OlderLayout(std::vector<uint8_t> image) {
  constexpr size_t Older = 672;
  PutLE32(&image[0x1C], GetLE32(&image[0x1C]) - 16);
  for (int t = 0; t < 160; ++t) {
    uint8_t* entry = &image[0x20 + 4 * t];
    if (GetLE32(entry) != 0) PutLE32(entry, GetLE32(entry) - 16);
  }
  // Entries 160 to 163 go: the first record's bytes take their place.
  image.erase(image.begin() + Older, image.begin() + HeaderSize);
  return image;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& image, size_t start,
                           size_t size) {
  return std::vector<uint8_t>(
      image.begin() + static_cast<ptrdiff_t>(start),
      image.begin() + static_cast<ptrdiff_t>(start + size));
}

std::string Sha1Hex(const std::vector<uint8_t>& bytes) {
  platform::Sha1 sha1;
  sha1.Add(bytes.data(), bytes.size());
  uint8_t digest[platform::Sha1Size];
  if (!sha1.Finish(digest)) return "";
  std::string hex;
  for (const uint8_t byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

}  // namespace d88test
