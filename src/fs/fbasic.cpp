// F-BASIC (FM-7, FM-77): an ID sector on track 0, a FAT of one byte a
// cluster and a directory of 32-byte entries on cylinder 1; clusters of
// half a track (2D) or a whole one (2DD) from cylinder 2 on.
#include <cstring>

#include "fs/file_system.h"
#include "fs/names.h"

namespace fs {

using d88::Error;

namespace {

// A geometry as F-BASIC formats it (docs/file-systems.md).
struct Geometry {
  int32_t minTracks;  // more tracks than a smaller disk has
  int32_t clusters;
  int32_t clustersPerTrack;
  uint8_t id;  // the ID sector's first byte
};

constexpr Geometry Geometries[] = {
    {84, 156, 1, 'E'},  // 2DD
    {0, 152, 2, 'S'},   // 2D
};

constexpr int32_t PerTrack = 16;
constexpr int32_t SectorSize = 256;
constexpr int32_t EntrySize = 32;
// Cylinder 1: the FAT in its first sector, the directory in sectors 4 to
// 32 counted over both its sides.
constexpr int32_t SystemTrack = 2;
constexpr int32_t FatOffset = 5;
constexpr int32_t FirstDirectory = 4;
constexpr int32_t LastDirectory = 32;
// The clusters start behind cylinders 0 and 1.
constexpr int32_t FirstDataTrack = 4;
constexpr uint8_t Free = 0xFF;
constexpr uint8_t Reserved = 0xFE;
constexpr uint8_t EndCode = 0xC0;
constexpr int32_t MaxInvalid = 4;

class Table : public Allocation {
 public:
  Link Follow(int32_t cluster) const override {
    const uint8_t v = fat[FatOffset + cluster];
    if (v == Free) return {Link::Free, 0};
    if (v == Reserved) return {Link::Reserved, 0};
    // The last cluster: 0xC0 plus the sectors it uses less one.
    if (v >= EndCode && v < EndCode + sectorsPerCluster)
      return {Link::End, v - EndCode + 1};
    if (v < clusters) return {Link::Next, v};
    return {Link::Invalid, 0};
  }
  int32_t Sectors(int32_t cluster, FileSector* out) const override {
    const int32_t track = FirstDataTrack + cluster / perTrackClusters;
    const int32_t first = cluster % perTrackClusters * sectorsPerCluster + 1;
    for (int32_t i = 0; i < sectorsPerCluster; ++i) out[i] = {track, first + i};
    return sectorsPerCluster;
  }
  int32_t perTrackClusters = 1;
  uint8_t fat[SectorSize];
};

}  // namespace

d88::Error OpenFBasic(FileSystem& fs, bool strict) {
  Volume& disk = fs.Disk();
  int32_t count = 0;
  disk.TrackRecords(SystemTrack, &count);
  const d88_record* last = disk.Find(SystemTrack + 1, PerTrack);
  if (count != PerTrack || last == nullptr || last->length < SectorSize)
    return Error::NoFs;
  const Geometry* found = nullptr;
  for (const Geometry& g : Geometries)
    if (disk.Tracks() > g.minTracks) {
      found = &g;
      break;
    }
  if (found == nullptr) return Error::NoFs;
  Table table;
  table.clusters = found->clusters;
  table.perTrackClusters = found->clustersPerTrack;
  table.sectorsPerCluster = PerTrack / found->clustersPerTrack;
  const FileSector fatSector = {SystemTrack, 1};
  if (!fs.ReadRun(&fatSector, 1, SectorSize, table.fat)) return Error::NoFs;
  // The ID sector and a FAT of values with a meaning (a few damaged ones
  // aside): both where the detection scores the disk, one of them where
  // F-BASIC is asked for.
  uint8_t id[SectorSize];
  const FileSector idSector = {0, 3};
  const bool named =
      fs.ReadRun(&idSector, 1, SectorSize, id) && id[0] == found->id;
  int32_t invalid = 0;
  for (int32_t c = 0; c < table.clusters; ++c)
    if (table.Follow(c).what == Link::Invalid) ++invalid;
  const bool meant = invalid <= MaxInvalid;
  if (strict ? !(named && meant) : !(named || meant)) return Error::NoFs;

  fs.Begin(D88_FS_FBASIC, SectorSize, &table);
  uint8_t sector[SectorSize];
  bool ended = false;
  for (int32_t s = FirstDirectory; s <= LastDirectory && !ended; ++s) {
    const FileSector at = {SystemTrack + (s - 1) / PerTrack,
                           (s - 1) % PerTrack + 1};
    fs.ReadRun(&at, 1, SectorSize, sector);
    for (int32_t off = 0; off + EntrySize <= SectorSize; off += EntrySize) {
      const uint8_t* e = sector + off;
      if (e[0] == 0xFF) {
        ended = true;
        break;
      }
      if (e[0] == 0x00) continue;
      d88_fs_entry entry = FileSystem::BlankEntry(-1);
      std::memcpy(entry.name_bytes, e, 8);
      entry.name_length = 8;
      DecodeName(e, 8, Charset::JisX0201, entry.name, D88_FS_NAME_SIZE);
      entry.stored = e[11];
      entry.stored2 = e[12];
      const bool ascii = e[12] == 0xFF;
      entry.type = e[11] == 0x00   ? (ascii ? D88_FS_TEXT : D88_FS_BASIC)
                   : e[11] == 0x02 ? D88_FS_MACHINE
                   : ascii         ? D88_FS_TEXT
                                   : D88_FS_DATA;
      if (!fs.AddFile(entry, e[14], -1)) return Error::Memory;
    }
  }
  return fs.End() ? Error::Ok : Error::Memory;
}

}  // namespace fs
