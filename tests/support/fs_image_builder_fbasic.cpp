// The F-BASIC builder (docs/file-systems.md, "F-BASIC" and its table).
#include <algorithm>
#include <cstring>

#include "fs_image_builder.h"

namespace d88test {

namespace {

// Lays out an F-BASIC disk in memory: the constructor picks the geometry, AddFile assigns clusters
// and stores the file, and Build writes the ID, the FAT, the directory and the contents. A file's
// clusters form a chain through the FAT, which its directory entry enters at the first one. Build
// starts from a fresh disk on each call and leaves the builder as it was.
struct FBasicTable {
  FBasicFormat format;
  int tracks, clusters, clustersPerTrack;
  uint8_t id;
};

constexpr FBasicTable FBasicFormats[] = {
    {FBasicFormat::D2, 80, 152, 2, 'S'},
    {FBasicFormat::Dd, 160, 156, 1, 'E'},
};

// Cylinder 1 (tracks 2 and 3): the FAT in sector 1, its clusters from byte
// 5; the directory in sectors 4 to 32 over both sides.
constexpr int FatTrack = 2;
constexpr int FatOffset = 5;
constexpr int FirstDataTrack = 4;

}  // namespace

FBasicBuilder::FBasicBuilder(FBasicFormat format) {
  for (const FBasicTable& t : FBasicFormats) {
    if (t.format != format) continue;
    tracks = t.tracks;
    clusters = t.clusters;
    perTrackClusters = t.clustersPerTrack;
    id = t.id;
  }
  // No cluster is taken at the start, since cluster 0 already lies behind the FAT and directory
  // tracks.
  used.assign(static_cast<size_t>(clusters), false);
}

// With two clusters per track, cluster 5 is the second one of track 4 + 2 = 6.
int FBasicBuilder::ClusterSector(int cluster) const {
  return (FirstDataTrack + cluster / perTrackClusters) * 16 +
         cluster % perTrackClusters * SectorsPerCluster();
}

int FBasicBuilder::AddFile(FsFile file) {
  const size_t clusterBytes = static_cast<size_t>(SectorsPerCluster()) * 256;
  // Even an empty file takes one cluster, because Build reads clusters[0] for the directory entry.
  // Clusters listed by the caller are kept as given.
  if (file.clusters.empty()) {
    size_t count = std::max<size_t>(
        1, (file.data.size() + clusterBytes - 1) / clusterBytes);
    for (size_t c = 0; c < used.size() && file.clusters.size() < count; ++c)
      if (!used[c]) file.clusters.push_back(static_cast<int>(c));
  }
  for (int c : file.clusters) used[c] = true;
  files.push_back(file);
  return static_cast<int>(files.size()) - 1;
}

void FBasicBuilder::SetFat(SectorDisk& disk, int cluster, int value) const {
  disk.Sector(FatTrack * 16)[FatOffset + cluster] = static_cast<uint8_t>(value);
}

SectorDisk FBasicBuilder::Build() const {
  SectorDisk disk(tracks, 2, 16, 256, 0xE5);
  std::memcpy(disk.Sector(2), "S  ", 3);
  disk.Sector(2)[0] = id;
  // The whole sector is cleared first, so the bytes before and behind the cluster entries stay 0
  // while each entry becomes 0xFF, the mark of a free cluster.
  std::memset(disk.Sector(FatTrack * 16), 0x00, 256);
  for (int c = 0; c < clusters; ++c) SetFat(disk, c, 0xFF);
  std::memset(disk.Sector(FatTrack * 16 + 3), 0xFF, 29 * 256);
  int slot = 0;
  const size_t clusterBytes = static_cast<size_t>(SectorsPerCluster()) * 256;
  for (const FsFile& file : files) {
    uint8_t* e = disk.Sector(FatTrack * 16 + 3) + 32 * slot++;
    std::memset(e, 0, 32);
    std::memset(e, ' ', 11);
    std::memcpy(e, file.name.data(), std::min<size_t>(file.name.size(), 8));
    // The type (0 BASIC, 1 data, 2 machine code) in the attribute byte's
    // low bits; 0x80 marks an ASCII save.
    e[11] = file.attributes & 0x03;
    e[12] = (file.attributes & 0x80) != 0 ? 0xFF : 0x00;
    e[14] = static_cast<uint8_t>(file.clusters[0]);
    // A deleted file loses the first byte of its name and gets neither chain nor contents: its FAT
    // entries stay 0xFF. AddFile has still marked its clusters as used, so files added without a
    // list do not land there.
    if (file.deleted) {
      e[0] = 0x00;
      continue;
    }
    for (size_t k = 0; k < file.clusters.size(); ++k) {
      int value = 0;
      if (k + 1 < file.clusters.size()) {
        value = file.clusters[k + 1];
      } else {
        // The last cluster's entry holds 0xC0 plus its used sectors less one: 904 remaining bytes
        // take 4 sectors and give 0xC3. An empty file counts as one byte and gives 0xC0.
        size_t rest = file.data.size() - k * clusterBytes;
        if (file.data.empty()) rest = 1;
        value = 0xC0 + static_cast<int>((rest + 255) / 256) - 1;
      }
      SetFat(disk, file.clusters[k], value);
      const size_t from = k * clusterBytes;
      if (from >= file.data.size()) continue;
      std::memcpy(disk.Sector(ClusterSector(file.clusters[k])),
                  file.data.data() + from,
                  std::min(file.data.size() - from, clusterBytes));
    }
  }
  return disk;
}

}  // namespace d88test
