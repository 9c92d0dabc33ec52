// The BASIC file systems' builders: N88-BASIC and Hu-BASIC
// (docs/file-systems.md, their sections and tables).
#include <algorithm>
#include <cstring>

#include "fs_image_builder.h"

namespace d88test {

namespace {

struct N88Table {
  N88Format format;
  int cylinders, heads, perTrack, systemCylinder, systemHead, clustersPerTrack;
};

constexpr N88Table N88Formats[] = {
    {N88Format::D1, 35, 1, 16, 18, 0, 2},
    {N88Format::D2, 40, 2, 16, 18, 1, 2},
    {N88Format::Dd, 80, 2, 16, 40, 0, 1},
    {N88Format::Hd, 77, 2, 26, 35, 0, 1},
};

struct HuTable {
  HuFormat format;
  int perTrack, tracks, clusters, fatSector, fatSectors, directorySector,
      systemClusters;
};

constexpr HuTable HuFormats[] = {
    {HuFormat::D2, 16, 80, 80, 14, 1, 16, 2},
    {HuFormat::Dd, 16, 160, 160, 14, 2, 16, 2},
    {HuFormat::Hd, 26, 154, 250, 28, 2, 32, 3},
};

void Padded(uint8_t* dest, const std::string& text, size_t size) {
  std::memset(dest, ' ', size);
  std::memcpy(dest, text.data(), text.size() < size ? text.size() : size);
}

// The clusters a file of `bytes` takes, `clusterBytes` each: the lowest
// free ones, at least one.
void Allocate(FsFile& file, std::vector<bool>& used, size_t clusterBytes) {
  // Clusters given by the caller are taken as they are. Otherwise even an empty file gets one, and
  // if the free clusters run out the chain just stays shorter than the data needs.
  if (file.clusters.empty()) {
    size_t count = (file.data.size() + clusterBytes - 1) / clusterBytes;
    if (count == 0) count = 1;
    for (size_t c = 0; c < used.size() && file.clusters.size() < count; ++c)
      if (!used[c]) {
        used[c] = true;
        file.clusters.push_back(static_cast<int>(c));
      }
  }
  for (int c : file.clusters)
    if (c >= 0 && c < static_cast<int>(used.size())) used[c] = true;
}

// The sectors the last cluster of a file of `bytes` uses, at least one.
int LastSectors(size_t bytes, int perCluster) {
  // A length that fills its last cluster exactly must count as a full one, not as nothing. With 16
  // sectors to a cluster, 4096 bytes give 16, 300 bytes give 2 and 0 bytes give 1.
  const size_t clusterBytes = static_cast<size_t>(perCluster) * 256;
  size_t rest = bytes % clusterBytes;
  if (rest == 0 && bytes > 0) rest = clusterBytes;
  const int sectors = static_cast<int>((rest + 255) / 256);
  return sectors > 0 ? sectors : 1;
}

}  // namespace

N88Builder::N88Builder(N88Format format) {
  for (const N88Table& t : N88Formats) {
    if (t.format != format) continue;
    cylinders = t.cylinders;
    heads = t.heads;
    perTrack = t.perTrack;
    // Tracks alternate between the heads, so D2 with cylinder 18 and head 1 has its system track
    // at 18 * 2 + 1 = 37.
    systemTrack = t.systemCylinder * t.heads + t.systemHead;
    perTrackClusters = t.clustersPerTrack;
  }
  clusters = cylinders * heads * perTrackClusters;
  used.assign(static_cast<size_t>(clusters), false);
  // Takes the system track's own clusters before a file can get them: on D2 these are 74 and 75.
  for (int k = 0; k < perTrackClusters; ++k)
    Take(systemTrack * perTrackClusters + k);
}

void N88Builder::Take(int cluster) { used[cluster] = true; }

int N88Builder::SystemSector(int r) const {
  return systemTrack * perTrack + r - 1;
}

int N88Builder::ClusterSector(int cluster) const {
  // Whole tracks first, then the place within the track: on D2 cluster 75 is the second half of
  // track 37, so it starts at 37 * 16 + 8 = sector 600.
  return cluster / perTrackClusters * perTrack +
         cluster % perTrackClusters * SectorsPerCluster();
}

int N88Builder::AddFile(FsFile file) {
  Allocate(file, used, static_cast<size_t>(SectorsPerCluster()) * 256);
  files.push_back(file);
  return static_cast<int>(files.size()) - 1;
}

void N88Builder::SetFat(SectorDisk& disk, int copy, int cluster,
                        int value) const {
  // The three copies, numbered from 0, fill the last three sectors of the system track, R 14 to 16
  // on a track of 16. Each cluster has one byte.
  disk.Sector(SystemSector(perTrack - 2 + copy))[cluster] =
      static_cast<uint8_t>(value);
}

SectorDisk N88Builder::Build() const {
  // The fill of 0xFF stands for free FAT entries and for directory slots not yet used.
  SectorDisk disk(cylinders * heads, heads, perTrack, 256, 0xFF);
  // Marks every taken cluster as reserved first; the files then write their chains over theirs.
  // What keeps 0xFE is the system track and a cluster 0 taken by ReserveIpl. Run after the files,
  // this loop would wipe out their chains.
  for (int c = 0; c < clusters; ++c)
    if (used[c]) {
      for (int copy = 0; copy < 3; ++copy) SetFat(disk, copy, c, 0xFE);
    }
  int slot = 0;
  for (const FsFile& file : files) {
    uint8_t* e = disk.Sector(SystemSector(1)) + 16 * slot++;
    Padded(e, file.name, 6);
    Padded(e + 6, file.extension, 3);
    e[9] = file.attributes;
    e[10] = static_cast<uint8_t>(file.clusters.empty() ? 0 : file.clusters[0]);
    std::memset(e + 11, 0xFF, 5);
    // Sets the file's clusters back to free, undoing the reserved mark from above. Its contents
    // are not written, but the rest of the entry stays.
    if (file.deleted) {
      e[0] = 0x00;
      for (int c : file.clusters)
        for (int copy = 0; copy < 3; ++copy) SetFat(disk, copy, c, 0xFF);
      continue;
    }
    const size_t clusterBytes = static_cast<size_t>(SectorsPerCluster()) * 256;
    for (size_t k = 0; k < file.clusters.size(); ++k) {
      // A link is the next cluster's number, at most 159 in these formats, so it cannot be
      // mistaken for an end mark, which is 0xC0 plus the sectors used: 300 bytes end in 0xC2.
      const int value =
          k + 1 < file.clusters.size()
              ? file.clusters[k + 1]
              : 0xC0 + LastSectors(file.data.size(), SectorsPerCluster());
      for (int copy = 0; copy < 3; ++copy)
        SetFat(disk, copy, file.clusters[k], value);
      const size_t from = k * clusterBytes;
      // Goes on instead of stopping, so that clusters beyond the data still get their FAT entries.
      if (from >= file.data.size()) continue;
      const size_t take = std::min(file.data.size() - from, clusterBytes);
      std::memcpy(disk.Sector(ClusterSector(file.clusters[k])),
                  file.data.data() + from, take);
    }
  }
  return disk;
}

HuBuilder::HuBuilder(HuFormat format) {
  for (const HuTable& t : HuFormats) {
    if (t.format != format) continue;
    perTrack = t.perTrack;
    tracks = t.tracks;
    clusters = t.clusters;
    fatSector = t.fatSector;
    fatSectors = t.fatSectors;
    directorySector = t.directorySector;
    systemClusters = t.systemClusters;
  }
  used.assign(static_cast<size_t>(clusters), false);
  for (int c = 0; c < systemClusters; ++c) used[c] = true;
}

int HuBuilder::AddFile(FsFile file) {
  Allocate(file, used, 16 * 256);
  // A directory keeps only its first cluster, even if the caller gave more; the others stay marked
  // as used.
  if (file.attributes & 0x80) file.clusters.resize(1);
  files.push_back(file);
  directory.push_back((file.attributes & 0x80) != 0);
  return static_cast<int>(files.size()) - 1;
}

int HuBuilder::AddDirectory(const std::string& name, int parent) {
  FsFile file;
  file.name = name;
  file.attributes = 0x80;
  file.parent = parent;
  return AddFile(file);
}

void HuBuilder::PutFat(SectorDisk& disk, int cluster, int low, int high) const {
  uint8_t* fat = disk.Sector(fatSector);
  // Up to 128 clusters take one byte each. Larger disks split every 256-byte sector into 128 low
  // bytes and 128 high bytes: cluster 200 has its low byte at 256 + 72 = 328 and its high byte at
  // 456.
  if (clusters <= 128) {
    fat[cluster] = static_cast<uint8_t>(low);
    return;
  }
  const int at = cluster / 128 * 256 + cluster % 128;
  fat[at] = static_cast<uint8_t>(low);
  fat[at + 128] = static_cast<uint8_t>(high);
}

void HuBuilder::SetFat(SectorDisk& disk, int cluster, int next) const {
  // On larger disks the low byte carries seven bits, because its top bit marks the end of a chain.
  // A link to cluster 200 is stored as 0x48 and 1.
  if (clusters <= 128)
    PutFat(disk, cluster, next, 0);
  else
    PutFat(disk, cluster, next & 0x7F, next >> 7);
}

void HuBuilder::SetEnd(SectorDisk& disk, int cluster, int sectors) const {
  // Holds the sectors used less one: 16 sectors give 0x8F and 2 give 0x81.
  PutFat(disk, cluster, 0x80 + sectors - 1, 0);
}

SectorDisk HuBuilder::Build() const {
  SectorDisk disk(tracks, 2, perTrack, 256, 0x00);
  // Unused slots must be 0xFF, since a first byte of 0x00 is what a deleted entry gets below. The
  // 16 sectors hold 128 entries of 32 bytes.
  std::memset(disk.Sector(directorySector), 0xFF, 16 * 256);
  std::memset(disk.Sector(fatSector), 0x00, fatSectors * 256);
  // Chains the system clusters: 0 leads to 1, and each from 1 on is an end with all 16 sectors
  // used.
  SetFat(disk, 0, 1);
  for (int c = 1; c < systemClusters; ++c) SetEnd(disk, c, 16);
  std::vector<int> slots(files.size() + 1, 0);
  for (size_t i = 0; i < files.size(); ++i) {
    const FsFile& file = files[i];
    const int first = file.clusters.empty() ? 0 : file.clusters[0];
    uint8_t* e = nullptr;
    if (file.parent < 0) {
      e = disk.Sector(directorySector) + 32 * slots[0]++;
    } else {
      const int at = ClusterSector(files[file.parent].clusters[0]);
      e = disk.Sector(at) + 32 * slots[static_cast<size_t>(file.parent) + 1]++;
    }
    // Clears the directory's cluster before any entry goes into it. This relies on a directory
    // being added before its children, as its index is needed for their parent field; in the other
    // order the children's entries would be wiped.
    if (directory[i])
      std::memset(disk.Sector(ClusterSector(first)), 0xFF, 4096);
    std::memset(e, 0, 32);
    e[0] = file.deleted ? 0x00 : file.attributes;
    Padded(e + 1, file.name, 13);
    Padded(e + 14, file.extension, 3);
    e[0x11] = 0x20;
    // Only files with one of the two low attribute bits set get their size stored. For the others
    // it is 0, and just the chain and its end mark tell the length, in whole sectors.
    const bool counted = (file.attributes & 0x03) != 0;
    const size_t size = counted ? file.data.size() : 0;
    e[0x12] = static_cast<uint8_t>(size);
    e[0x13] = static_cast<uint8_t>(size >> 8);
    e[0x14] = static_cast<uint8_t>(file.loadAddress);
    e[0x15] = static_cast<uint8_t>(file.loadAddress >> 8);
    e[0x16] = static_cast<uint8_t>(file.execAddress);
    e[0x17] = static_cast<uint8_t>(file.execAddress >> 8);
    const uint8_t date[5] = {0x27, 0x11, 0x04, 0x12, 0x34};  // 2027-01-04
    std::memcpy(e + 0x18, date, 5);
    // Split at seven bits like a FAT link: cluster 200 becomes 0x48 and 0x01.
    e[0x1E] = static_cast<uint8_t>(first & 0x7F);
    e[0x1F] = static_cast<uint8_t>(first >> 7);
    // A deleted file keeps its entry, first cluster included, but gets neither a chain nor
    // contents, so its FAT entries stay 0.
    if (file.deleted) continue;
    for (size_t k = 0; k < file.clusters.size(); ++k) {
      // A directory counts as 4096 bytes here, so its single cluster ends with all 16 sectors
      // used, whatever its data.
      if (k + 1 < file.clusters.size())
        SetFat(disk, file.clusters[k], file.clusters[k + 1]);
      else
        SetEnd(disk, file.clusters[k],
               LastSectors(directory[i] ? 4096 : file.data.size(), 16));
      const size_t from = k * 4096;
      if (directory[i] || from >= file.data.size()) continue;
      const size_t take = std::min(file.data.size() - from, size_t{4096});
      std::memcpy(disk.Sector(ClusterSector(file.clusters[k])),
                  file.data.data() + from, take);
    }
  }
  return disk;
}

}  // namespace d88test
