// Running the d88 command, small disks, slices, digests.
#include "d88cmd_support.h"

#include <cstdio>

#include "platform/sha1.h"

namespace d88test {

RunResult RunD88(const std::filesystem::path& dir,
                 const std::vector<std::filesystem::path>& args,
                 RunOptions options) {
  // `options` is this function's own copy, so the caller's object keeps its argv0, and an argv0
  // set by the caller is replaced here.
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

std::vector<uint8_t> Slice(const std::vector<uint8_t>& image, size_t start,
                           size_t size) {
  // Nothing is clamped: `start + size` must not exceed the image's size, or the iterators run past
  // its end.
  return std::vector<uint8_t>(
      image.begin() + static_cast<ptrdiff_t>(start),
      image.begin() + static_cast<ptrdiff_t>(start + size));
}

std::string Sha1Hex(const std::vector<uint8_t>& bytes) {
  platform::Sha1 sha1;
  sha1.Add(bytes.data(), bytes.size());
  uint8_t digest[platform::Sha1Size];
  // A failed digest comes back as an empty string, which can't equal a real one of 40 digits.
  if (!sha1.Finish(digest)) return "";
  std::string hex;
  for (const uint8_t byte : digest) {
    // Room for two digits and the closing zero; %02x keeps a leading zero, so 0x0A gives "0a".
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

}  // namespace d88test
