// MS-DOS FAT12: the boot sector's parameter block (or, where a disk has
// none, the layout its geometry and media byte give), the FAT, the root
// directory and its subdirectories.
#include <cstring>

#include "fs/bytes.h"
#include "fs/file_system.h"
#include "fs/names.h"

namespace fs {

using d88::Error;

namespace {

struct Layout {
  int32_t sectorSize;
  int32_t perCluster;
  int32_t reserved;
  int32_t fats;
  int32_t rootEntries;
  int32_t totalSectors;
  int32_t media;
  int32_t perFat;
  int32_t perTrack;
};

// The formats of DOS that leave the parameter block out or that older
// versions wrote without one, told by track 0's sectors and the media
// byte that starts the FAT.
constexpr Layout Standard[] = {
    {1024, 1, 1, 2, 192, 1232, 0xFE, 2, 8},  // PC-98 2HD, 1.25 MB
    {512, 1, 1, 2, 224, 2880, 0xF0, 9, 18},  // 2HD, 1.44 MB
    {512, 1, 1, 2, 224, 2400, 0xF9, 7, 15},  // 2HD, 1.2 MB
    {512, 2, 1, 2, 112, 1440, 0xF9, 3, 9},   // 2DD, 720 KB
    {512, 2, 1, 2, 112, 1280, 0xFB, 2, 8},   // 2DD, 640 KB
};

// The largest count of clusters FAT12 addresses.
constexpr int32_t MaxClusters = 4084;

bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// The parameter block of `boot` (`length` bytes), checked for sense.
bool ParameterBlock(const uint8_t* boot, int32_t length, Layout* out) {
  if (length < 32) return false;
  Layout l;
  l.sectorSize = static_cast<int32_t>(Le16(boot + 0x0B));
  l.perCluster = boot[0x0D];
  l.reserved = static_cast<int32_t>(Le16(boot + 0x0E));
  l.fats = boot[0x10];
  l.rootEntries = static_cast<int32_t>(Le16(boot + 0x11));
  l.totalSectors = static_cast<int32_t>(Le16(boot + 0x13));
  l.media = boot[0x15];
  l.perFat = static_cast<int32_t>(Le16(boot + 0x16));
  l.perTrack = static_cast<int32_t>(Le16(boot + 0x18));
  const uint32_t heads = Le16(boot + 0x1A);
  if (l.totalSectors == 0 && length >= 0x24)
    l.totalSectors = static_cast<int32_t>(Le32(boot + 0x20) & 0x7FFFFFFF);
  if (l.sectorSize < 128 || l.sectorSize > 1024 ||
      !PowerOfTwo(static_cast<uint32_t>(l.sectorSize)) ||
      !PowerOfTwo(static_cast<uint32_t>(l.perCluster)) || l.reserved < 1 ||
      l.fats < 1 || l.fats > 4 || l.rootEntries < 1 || l.perFat < 1 ||
      l.media < 0xF0 || l.perTrack < 1 || l.perTrack > 255 || heads < 1 ||
      heads > 2 || l.sectorSize != length)
    return false;
  *out = l;
  return true;
}

class Table : public Allocation {
 public:
  Link Follow(int32_t cluster) const override {
    const int32_t at = cluster + cluster / 2;
    if (at + 1 >= fat.Count()) return {Link::Invalid, 0};
    const uint32_t pair = Le16(fat.Data() + at);
    const uint32_t v = (cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF;
    if (v == 0) return {Link::Free, 0};
    if (v >= 0xFF8) return {Link::End, sectorsPerCluster};
    if (v >= 0xFF0) return {Link::Reserved, 0};
    if (v == 1) return {Link::Invalid, 0};
    return {Link::Next, static_cast<int32_t>(v)};
  }
  int32_t Sectors(int32_t cluster, FileSector* out) const override {
    const int32_t first = dataStart + (cluster - 2) * sectorsPerCluster;
    for (int32_t i = 0; i < sectorsPerCluster; ++i)
      out[i] = FileSystem::Logical(first + i, perTrack);
    return sectorsPerCluster;
  }
  d88::Array<uint8_t> fat;
  int32_t dataStart = 0;
  int32_t perTrack = 0;
};

constexpr int32_t EntrySize = 32;

// Adds the entries of the directory held in `bytes` under `parent`.
bool ReadDirectory(FileSystem& fs, const uint8_t* bytes, size_t size,
                   int32_t parent) {
  for (size_t at = 0; at + EntrySize <= size; at += EntrySize) {
    const uint8_t* e = bytes + at;
    if (e[0] == 0x00) break;
    const uint8_t attributes = e[0x0B];
    if (e[0] == 0xE5 || e[0] == '.' || attributes == 0x0F ||
        (attributes & 0x08) != 0)
      continue;
    d88_fs_entry entry = FileSystem::BlankEntry(parent);
    std::memcpy(entry.name_bytes, e, 11);
    entry.name_length = 11;
    uint8_t name[8];
    std::memcpy(name, e, 8);
    // A name that starts with 0xE5 is stored with 0x05, as 0xE5 marks a
    // deleted entry.
    if (name[0] == 0x05) name[0] = 0xE5;
    DecodeName(name, 8, Charset::Cp932, entry.name, D88_FS_NAME_SIZE);
    DecodeName(e + 8, 3, Charset::Cp932, entry.extension, D88_FS_NAME_SIZE);
    entry.stored = attributes;
    const bool directory = (attributes & 0x10) != 0;
    entry.type = directory ? D88_FS_DIRECTORY : D88_FS_DATA;
    if ((attributes & 0x01) != 0) entry.flags |= D88_FS_READ_ONLY;
    if ((attributes & 0x02) != 0) entry.flags |= D88_FS_HIDDEN;
    if ((attributes & 0x04) != 0) entry.flags |= D88_FS_SYSTEM;
    const uint32_t time = Le16(e + 0x16);
    const uint32_t date = Le16(e + 0x18);
    if (date != 0) {
      entry.has_date = 1;
      entry.year = 1980 + static_cast<int32_t>(date >> 9);
      entry.month = static_cast<int32_t>((date >> 5) & 0x0F);
      entry.day = static_cast<int32_t>(date & 0x1F);
      entry.hour = static_cast<int32_t>(time >> 11);
      entry.minute = static_cast<int32_t>((time >> 5) & 0x3F);
      entry.second = static_cast<int32_t>(time & 0x1F) * 2;
    }
    const int32_t cluster = static_cast<int32_t>(Le16(e + 0x1A));
    const uint32_t count = Le32(e + 0x1C);
    bool added = false;
    if (directory)
      added = fs.AddFile(entry, cluster == 0 ? -1 : cluster, -1);
    else
      added =
          fs.AddFile(entry, cluster == 0 && count == 0 ? -1 : cluster, count);
    if (!added) return false;
  }
  return true;
}

}  // namespace

d88::Error OpenFat12(FileSystem& fs, bool strict) {
  Volume& disk = fs.Disk();
  const d88_record* boot = disk.Find(0, 1);
  if (boot == nullptr || boot->length > 1024 || boot->length < 128)
    return Error::NoFs;
  uint8_t first[1024];
  d88_fs_sector id;
  Error error = Error::Ok;
  disk.Read(0, 1, first, boot->length, &id, &error);
  if (error == Error::Io) return error;
  int32_t perTrackFound = 0;
  disk.TrackRecords(0, &perTrackFound);
  Layout layout;
  bool known = ParameterBlock(first, boot->length, &layout);
  if (!known) {
    for (const Layout& each : Standard)
      if (each.sectorSize == boot->length && each.perTrack == perTrackFound) {
        layout = each;
        known = true;
      }
  }
  if (!known || layout.perTrack != perTrackFound) return Error::NoFs;
  const int32_t rootSectors =
      (layout.rootEntries * EntrySize + layout.sectorSize - 1) /
      layout.sectorSize;
  const int32_t fatStart = layout.reserved;
  const int32_t rootStart = fatStart + layout.fats * layout.perFat;
  const int32_t dataStart = rootStart + rootSectors;
  if (layout.totalSectors <= dataStart ||
      layout.totalSectors / layout.perTrack > d88::MaxTracks)
    return Error::NoFs;
  const int32_t clusters =
      (layout.totalSectors - dataStart) / layout.perCluster;
  if (clusters < 1 || clusters > MaxClusters) return Error::NoFs;

  Table table;
  table.clusters = clusters + 2;
  table.sectorsPerCluster = layout.perCluster;
  table.firstData = 2;
  table.dataStart = dataStart;
  table.perTrack = layout.perTrack;
  const size_t fatBytes = static_cast<size_t>(layout.perFat) *
                          static_cast<size_t>(layout.sectorSize);
  d88::Array<FileSector> run;
  d88::Array<uint8_t> copy;
  if (!table.fat.Resize(fatBytes) || !copy.Resize(fatBytes) ||
      !run.Resize(static_cast<size_t>(layout.perFat)))
    return Error::Memory;
  int32_t differs = 0;
  for (int32_t f = 0; f < layout.fats; ++f) {
    for (int32_t s = 0; s < layout.perFat; ++s)
      run[s] = FileSystem::Logical(fatStart + f * layout.perFat + s,
                                   layout.perTrack);
    uint8_t* into = f == 0 ? table.fat.Data() : copy.Data();
    const bool whole =
        fs.ReadRun(run.Data(), layout.perFat, layout.sectorSize, into);
    if (f == 0 && !whole && strict) return Error::NoFs;
    if (f > 0 && differs == 0 &&
        std::memcmp(copy.Data(), table.fat.Data(), fatBytes) != 0)
      differs = f;
  }
  // The FAT starts with the media byte and two bytes of 0xFF.
  const uint8_t* fat = table.fat.Data();
  if (strict && (fat[0] != layout.media || fat[1] != 0xFF || fat[2] != 0xFF))
    return Error::NoFs;

  fs.Begin(D88_FS_FAT12, layout.sectorSize, &table);
  if (differs > 0 && !fs.AddFinding(D88_FS_FAT_COPIES_DIFFER, -1, -1,
                                    static_cast<uint32_t>(differs), nullptr))
    return Error::Memory;
  d88::Array<uint8_t> directory;
  if (!directory.Resize(static_cast<size_t>(rootSectors) * layout.sectorSize) ||
      !run.Resize(static_cast<size_t>(rootSectors)))
    return Error::Memory;
  for (int32_t s = 0; s < rootSectors; ++s)
    run[s] = FileSystem::Logical(rootStart + s, layout.perTrack);
  fs.ReadRun(run.Data(), rootSectors, layout.sectorSize, directory.Data());
  if (!ReadDirectory(fs, directory.Data(),
                     static_cast<size_t>(directory.Count()), -1))
    return Error::Memory;
  return fs.ReadSubdirectories(ReadDirectory) && fs.End() ? Error::Ok
                                                          : Error::Memory;
}

}  // namespace fs
