// N88-BASIC: one system track holds the directory, the ID sector and three
// copies of the FAT; a cluster is half a track (1D, 2D) or a whole one
// (2DD, 2HD), one byte of the FAT each.
#include <cstring>

#include "fs/file_system.h"
#include "fs/names.h"

namespace fs {

using d88::Error;

namespace {

// A geometry as N88-BASIC formats it (docs/file-systems.md).
struct Geometry {
  int32_t cylinders;
  int32_t heads;
  int32_t perTrack;
  int32_t systemCylinder;
  int32_t systemHead;
  int32_t clustersPerTrack;
};

// Tried in this order: the larger first, whose system track a smaller
// disk lacks.
constexpr Geometry Geometries[] = {
    {77, 2, 26, 35, 0, 1},  // 2HD
    {80, 2, 16, 40, 0, 1},  // 2DD
    {40, 2, 16, 18, 1, 2},  // 2D
    {35, 1, 16, 18, 0, 2},  // 1D
};

constexpr int32_t SectorSize = 256;
constexpr int32_t EntrySize = 16;
constexpr uint8_t Free = 0xFF;
constexpr uint8_t Reserved = 0xFE;
constexpr uint8_t EndCode = 0xC0;

class Table : public Allocation {
 public:
  Link Follow(int32_t cluster) const override {
    const uint8_t v = fat[cluster];
    if (v == Free) return {Link::Free, 0};
    if (v == Reserved) return {Link::Reserved, 0};
    if (v > EndCode && v <= EndCode + sectorsPerCluster)
      return {Link::End, v - EndCode};
    if (v < clusters) return {Link::Next, v};
    return {Link::Invalid, 0};
  }
  int32_t Sectors(int32_t cluster, FileSector* out) const override {
    const int32_t track = Track(cluster / geometry.clustersPerTrack);
    const int32_t first =
        (cluster % geometry.clustersPerTrack) * sectorsPerCluster + 1;
    for (int32_t i = 0; i < sectorsPerCluster; ++i) out[i] = {track, first + i};
    return sectorsPerCluster;
  }
  // The image's track of side `side` counted over the disk's sides (cylinder
  // times heads plus head): a one-sided disk's image keeps its tracks one
  // after another, or at every other index as a two-sided one's.
  int32_t Track(int32_t side) const { return side * stride; }

  Geometry geometry;
  int32_t stride = 1;
  uint8_t fat[SectorSize];
};

// The sector's bytes, or false where it is not there whole.
bool ReadSystem(FileSystem& fs, int32_t track, int32_t r, uint8_t* dest) {
  const FileSector sector = {track, r};
  return fs.ReadRun(&sector, 1, SectorSize, dest);
}

}  // namespace

d88::Error OpenN88(FileSystem& fs, bool strict) {
  Volume& disk = fs.Disk();
  Table table;
  const Geometry* found = nullptr;
  for (const Geometry& g : Geometries) {
    table.geometry = g;
    table.stride = 1;
    // A one-sided disk's image may keep its tracks at every other index.
    if (g.heads == 1 && disk.Find(1, 1) == nullptr &&
        disk.Find(2, 1) != nullptr)
      table.stride = 2;
    const int32_t system =
        table.Track(g.systemCylinder * g.heads + g.systemHead);
    int32_t count = 0;
    disk.TrackRecords(system, &count);
    const d88_record* last = disk.Find(system, g.perTrack);
    if (count < g.perTrack || last == nullptr || last->length < SectorSize ||
        disk.Find(system, g.perTrack + 1) != nullptr)
      continue;
    found = &g;
    break;
  }
  if (found == nullptr) return Error::NoFs;
  const Geometry& g = *found;
  const int32_t system = table.Track(g.systemCylinder * g.heads + g.systemHead);
  table.clusters = g.cylinders * g.heads * g.clustersPerTrack;
  table.sectorsPerCluster = g.perTrack / g.clustersPerTrack;
  table.firstData = 0;

  // The three copies of the FAT in the track's last three sectors: the one
  // that another agrees with is taken, else the first.
  uint8_t copies[3][SectorSize];
  bool whole[3];
  for (int32_t k = 0; k < 3; ++k)
    whole[k] = ReadSystem(fs, system, g.perTrack - 2 + k, copies[k]);
  const size_t used = static_cast<size_t>(table.clusters);
  auto same = [&](int32_t a, int32_t b) {
    return whole[a] && whole[b] && std::memcmp(copies[a], copies[b], used) == 0;
  };
  int32_t taken = 0;
  if (!same(0, 1) && !same(0, 2) && same(1, 2)) taken = 1;
  const bool agreed = same(0, 1) || same(0, 2) || same(1, 2);
  if (strict && !agreed) return Error::NoFs;
  if (!whole[taken]) return Error::NoFs;
  std::memcpy(table.fat, copies[taken], sizeof table.fat);
  const int32_t differs = !same(taken, 0)   ? 0
                          : !same(taken, 1) ? 1
                          : !same(taken, 2) ? 2
                                            : -1;

  // The system track's clusters are the DOS's: a disk whose FAT does not
  // say so is no N88-BASIC disk, even when asked for one.
  const int32_t firstSystem =
      (g.systemCylinder * g.heads + g.systemHead) * g.clustersPerTrack;
  for (int32_t k = 0; k < g.clustersPerTrack; ++k)
    if (table.fat[firstSystem + k] != Reserved) return Error::NoFs;

  fs.Begin(D88_FS_N88, SectorSize, &table);
  if (differs >= 0 && !fs.AddFinding(D88_FS_FAT_COPIES_DIFFER, -1, -1,
                                     static_cast<uint32_t>(differs), nullptr))
    return Error::Memory;
  // The directory: sectors 1 to the fourth from the end, up to the first
  // entry that starts with 0xFF.
  const int32_t directorySectors = g.perTrack - 4;
  uint8_t sector[SectorSize];
  bool ended = false;
  for (int32_t r = 1; r <= directorySectors && !ended; ++r) {
    ReadSystem(fs, system, r, sector);
    for (int32_t at = 0; at + EntrySize <= SectorSize; at += EntrySize) {
      const uint8_t* e = sector + at;
      if (e[0] == 0xFF) {
        ended = true;
        break;
      }
      if (e[0] == 0x00) continue;
      d88_fs_entry entry = FileSystem::BlankEntry(-1);
      std::memcpy(entry.name_bytes, e, 9);
      entry.name_length = 9;
      DecodeName(e, 6, Charset::Cp932, entry.name, D88_FS_NAME_SIZE);
      DecodeName(e + 6, 3, Charset::Cp932, entry.extension, D88_FS_NAME_SIZE);
      const uint8_t attributes = e[9];
      entry.stored = attributes;
      entry.type = (attributes & 0x01) != 0   ? D88_FS_MACHINE
                   : (attributes & 0x80) != 0 ? D88_FS_BASIC
                                              : D88_FS_TEXT;
      if ((attributes & 0x10) != 0) entry.flags |= D88_FS_READ_ONLY;
      if ((attributes & 0x20) != 0) entry.flags |= D88_FS_PROTECTED;
      if (!fs.AddFile(entry, e[10], -1)) return Error::Memory;
    }
  }
  if (strict)
    for (int32_t i = 0; i < fs.Findings().Count(); ++i)
      if (fs.Findings()[i].kind == D88_FS_CLUSTER_SHARED) return Error::NoFs;
  return fs.End() ? Error::Ok : Error::Memory;
}

}  // namespace fs
