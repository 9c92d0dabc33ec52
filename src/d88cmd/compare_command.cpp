// d88 compare: two images disk by disk, by position, and each pair of
// disks sector by sector, by track and ID: the sectors one holds and the
// other not, those whose data or status differ, and the content hashes.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "d88cmd/commands.h"
#include "d88cmd/disk_sums.h"
#include "d88cmd/image_files.h"
#include "d88cmd/report.h"
#include "d88cmd/text_forms.h"

namespace d88cmd {

namespace {

// A sector's place: its track and its ID (C, H, R, N).
using SectorKey = std::tuple<int, int, int, int, int>;

struct Sector {
  uint8_t status;
  std::vector<uint8_t> data;
};

// Every record of a disk by its place; a place the track holds more than
// once keeps its records sorted by data, as the content hash takes them.
using DiskSectors = std::map<SectorKey, std::vector<Sector>>;

bool ReadSectors(d88_image* image, int disk, DiskSectors* sectors) {
  for (int t = 0; t < D88_MAX_TRACKS; ++t) {
    const int count = d88_track_records(image, disk, t, nullptr, 0);
    if (count <= 0) continue;
    std::vector<d88_record> records(static_cast<size_t>(count));
    d88_track_records(image, disk, t, records.data(), count);
    for (const d88_record& r : records) {
      Sector sector{r.status, std::vector<uint8_t>(r.length)};
      sector.data.resize(
          d88_read_record(image, &r, sector.data.data(), sector.data.size()));
      (*sectors)[SectorKey(t, r.c, r.h, r.r, r.n)].push_back(sector);
    }
  }
  for (auto& place : *sectors)
    std::sort(place.second.begin(), place.second.end(),
              [](const Sector& a, const Sector& b) { return a.data < b.data; });
  return !d88_read_failed(image);
}

std::string Describe(int disk, const SectorKey& key) {
  char text[96];
  std::snprintf(text, sizeof text,
                "disk %d: track %d, sector C %d H %d R %d "
                "N %d",
                disk + 1, std::get<0>(key), std::get<1>(key), std::get<2>(key),
                std::get<3>(key), std::get<4>(key));
  return text;
}

// Prints how the sectors of disk `disk` differ between the images.
void PrintDifferences(int disk, const DiskSectors& a, const DiskSectors& b,
                      const char* pathA, const char* pathB) {
  static const std::vector<Sector> none;
  std::map<SectorKey, int> keys;
  for (const auto& place : a) keys[place.first] = 0;
  for (const auto& place : b) keys[place.first] = 0;
  for (const auto& key : keys) {
    const auto inA = a.find(key.first), inB = b.find(key.first);
    const std::vector<Sector>& listA = inA == a.end() ? none : inA->second;
    const std::vector<Sector>& listB = inB == b.end() ? none : inB->second;
    const std::string place = Describe(disk, key.first);
    const size_t both = std::min(listA.size(), listB.size());
    for (size_t i = 0; i < both; ++i) {
      if (listA[i].data != listB[i].data)
        std::printf("%s: data differ\n", place.c_str());
      if (listA[i].status != listB[i].status)
        std::printf("%s: status 0x%02x in %s, 0x%02x in %s\n", place.c_str(),
                    listA[i].status, pathA, listB[i].status, pathB);
    }
    for (size_t i = both; i < listA.size(); ++i)
      std::printf("%s: only in %s\n", place.c_str(), pathA);
    for (size_t i = both; i < listB.size(); ++i)
      std::printf("%s: only in %s\n", place.c_str(), pathB);
  }
}

}  // namespace

int RunCompare(const Invocation& invocation) {
  const char* paths[2] = {invocation.operands[0], invocation.operands[1]};
  ImageHandle images[2] = {OpenImage(paths[0]), OpenImage(paths[1])};
  if (!images[0] || !images[1]) return StatusFailed;
  for (int i = 0; i < 2; ++i)
    if (TellMoreDisks(images[i].get(), paths[i],
                      "would be left out: not compared"))
      return StatusFailed;
  const int counts[2] = {d88_disk_count(images[0].get()),
                         d88_disk_count(images[1].get())};
  int status = counts[0] == counts[1] ? StatusOk : StatusFound;
  for (int disk = 0; disk < std::max(counts[0], counts[1]); ++disk) {
    if (disk >= counts[0] || disk >= counts[1]) {
      std::printf("disk %d: only in %s\n", disk + 1,
                  paths[disk < counts[0] ? 0 : 1]);
      continue;
    }
    DiskSectors sectors[2];
    uint8_t sha1[2][platform::Sha1Size];
    for (int i = 0; i < 2; ++i) {
      if (!ReadSectors(images[i].get(), disk, &sectors[i]) ||
          !ContentSha1(images[i].get(), disk, paths[i], sha1[i])) {
        ReadStatus(images[i].get(), paths[i]);
        return StatusFailed;
      }
    }
    PrintDifferences(disk, sectors[0], sectors[1], paths[0], paths[1]);
    const std::string hexA = HexBytes(sha1[0], platform::Sha1Size);
    const std::string hexB = HexBytes(sha1[1], platform::Sha1Size);
    if (hexA == hexB) {
      std::printf("disk %d: same content, sha1 %s\n", disk + 1, hexA.c_str());
    } else {
      std::printf("disk %d: content differs, sha1 %s in %s, %s in %s\n",
                  disk + 1, hexA.c_str(), paths[0], hexB.c_str(), paths[1]);
      status = StatusFound;
    }
  }
  for (int i = 0; i < 2; ++i)
    if (ReadStatus(images[i].get(), paths[i]) != StatusOk) return StatusFailed;
  return status;
}

}  // namespace d88cmd
