// Hu-BASIC: a FAT of one byte a cluster (two for disks of more than 128
// clusters), clusters of 16 sectors, directory entries of 32 bytes with a
// byte count, load and execution addresses and a date, and subdirectories.
#include <cstring>

#include "fs/bytes.h"
#include "fs/file_system.h"
#include "fs/names.h"

namespace fs {

using d88::Error;

namespace {

// A geometry as Hu-BASIC formats it (docs/file-systems.md): sectors are
// counted from 0 over the whole disk, track by track.
struct Geometry {
  int32_t perTrack;
  int32_t minTracks;  // more tracks than a smaller disk has
  int32_t clusters;
  int32_t fatSector;
  int32_t fatSectors;
  int32_t directorySector;
  int32_t systemClusters;
};

constexpr Geometry Geometries[] = {
    {26, 0, 250, 28, 2, 32, 3},   // 2HD
    {16, 85, 160, 14, 2, 16, 2},  // 2DD
    {16, 0, 80, 14, 1, 16, 2},    // 2D
};

constexpr int32_t SectorSize = 256;
constexpr int32_t ClusterSectors = 16;
constexpr int32_t DirectorySectors = 16;
constexpr int32_t EntrySize = 32;
constexpr int32_t MaxFatSectors = 2;

class Table : public Allocation {
 public:
  // A disk of up to 128 clusters keeps one byte each; a larger one keeps
  // each sector's clusters in two halves, the low 7 bits in the first 128
  // bytes and the bits above them in the next 128.
  Link Follow(int32_t cluster) const override {
    uint32_t low = fat[cluster];
    uint32_t high = 0;
    if (clusters > 128) {
      const int32_t base = (cluster / 128) * SectorSize + cluster % 128;
      low = fat[base];
      high = fat[base + 128];
    }
    // Cluster 128's low bits are 0 too: free is a value of 0 in both.
    if (low == 0x00 && high == 0x00) return {Link::Free, 0};
    if ((low & 0x80) != 0) {
      if (low > 0x8F) return {Link::Invalid, 0};
      return {Link::End, static_cast<int32_t>(low & 0x0F) + 1};
    }
    return {Link::Next, static_cast<int32_t>(high << 7 | low)};
  }
  int32_t Sectors(int32_t cluster, FileSector* out) const override {
    for (int32_t i = 0; i < ClusterSectors; ++i)
      out[i] = FileSystem::Logical(cluster * ClusterSectors + i, perTrack);
    return ClusterSectors;
  }
  int32_t perTrack = 0;
  uint8_t fat[MaxFatSectors * SectorSize];
};

// Adds the entries held in `bytes` under `parent`.
bool ReadDirectory(FileSystem& fs, const uint8_t* bytes, size_t size,
                   int32_t parent) {
  for (size_t at = 0; at + EntrySize <= size; at += EntrySize) {
    const uint8_t* e = bytes + at;
    const uint8_t mode = e[0];
    if (mode == 0xFF) break;
    if (mode == 0x00) continue;
    d88_fs_entry entry = FileSystem::BlankEntry(parent);
    std::memcpy(entry.name_bytes, e + 1, 16);
    entry.name_length = 16;
    DecodeName(e + 1, 13, Charset::JisX0201, entry.name, D88_FS_NAME_SIZE);
    DecodeName(e + 14, 3, Charset::JisX0201, entry.extension, D88_FS_NAME_SIZE);
    entry.stored = mode;
    entry.type = (mode & 0x80) != 0   ? D88_FS_DIRECTORY
                 : (mode & 0x01) != 0 ? D88_FS_MACHINE
                 : (mode & 0x02) != 0 ? D88_FS_BASIC
                 : (mode & 0x0C) != 0 ? D88_FS_TEXT
                                      : D88_FS_DATA;
    if ((mode & 0x40) != 0) entry.flags |= D88_FS_READ_ONLY;
    if ((mode & 0x10) != 0) entry.flags |= D88_FS_HIDDEN;
    entry.has_addresses = 1;
    entry.load_address = Le16(e + 0x14);
    entry.exec_address = Le16(e + 0x16);
    // The date: year, month (high nibble) and weekday, day, hour, minute,
    // in BCD but for the month.
    const int32_t year = Bcd(e[0x18]);
    const int32_t month = e[0x19] >> 4;
    const int32_t day = Bcd(e[0x1A]);
    const int32_t hour = Bcd(e[0x1B]);
    const int32_t minute = Bcd(e[0x1C]);
    if (year >= 0 && month >= 1 && month <= 12 && day >= 1 && hour >= 0 &&
        minute >= 0) {
      entry.has_date = 1;
      entry.year = year < 80 ? 2000 + year : 1900 + year;
      entry.month = month;
      entry.day = day;
      entry.hour = hour;
      entry.minute = minute;
    }
    const int32_t first = (e[0x1F] << 7) | (e[0x1E] & 0x7F);
    const uint32_t count = Le16(e + 0x12);
    // Binary and BASIC saves keep their byte count; an ASCII save keeps 0.
    const bool counted = count != 0 && (entry.type == D88_FS_MACHINE ||
                                        entry.type == D88_FS_BASIC);
    if (!fs.AddFile(entry, first, counted ? static_cast<int64_t>(count) : -1))
      return false;
  }
  return true;
}

}  // namespace

d88::Error OpenHuBasic(FileSystem& fs, bool strict) {
  Volume& disk = fs.Disk();
  int32_t perTrack = 0;
  disk.TrackRecords(1, &perTrack);
  const Geometry* found = nullptr;
  for (const Geometry& g : Geometries)
    if (g.perTrack == perTrack && disk.Tracks() > g.minTracks) {
      found = &g;
      break;
    }
  if (found == nullptr) return Error::NoFs;
  const Geometry& g = *found;
  Table table;
  table.clusters = g.clusters;
  table.sectorsPerCluster = ClusterSectors;
  table.firstData = g.systemClusters;
  table.perTrack = g.perTrack;
  FileSector run[DirectorySectors];
  for (int32_t s = 0; s < g.fatSectors; ++s)
    run[s] = FileSystem::Logical(g.fatSector + s, g.perTrack);
  std::memset(table.fat, 0, sizeof table.fat);
  if (!fs.ReadRun(run, g.fatSectors, SectorSize, table.fat)) return Error::NoFs;
  // The system's clusters: the first holds the IPL and the FAT, the next
  // the directory, chained as a file's.
  // The system's clusters chained as a file's: both where the detection
  // scores the disk, one of them where Hu-BASIC is asked for.
  const bool first = table.fat[0] == 0x01;
  const bool second = table.fat[1] == 0x8F;
  if (strict ? !(first && second) : !(first || second)) return Error::NoFs;
  uint8_t directory[DirectorySectors * SectorSize];
  for (int32_t s = 0; s < DirectorySectors; ++s)
    run[s] = FileSystem::Logical(g.directorySector + s, g.perTrack);
  if (!fs.ReadRun(run, DirectorySectors, SectorSize, directory) && strict)
    return Error::NoFs;

  fs.Begin(D88_FS_HUBASIC, SectorSize, &table);
  if (!ReadDirectory(fs, directory, sizeof directory, -1)) return Error::Memory;
  if (!fs.ReadSubdirectories(ReadDirectory)) return Error::Memory;
  if (strict)
    for (int32_t i = 0; i < fs.Findings().Count(); ++i)
      if (fs.Findings()[i].kind == D88_FS_CLUSTER_SHARED) return Error::NoFs;
  return fs.End() ? Error::Ok : Error::Memory;
}

}  // namespace fs
