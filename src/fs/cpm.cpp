// CP/M: no allocation table, a directory of 32-byte extents at the first
// track behind the system's, each listing the blocks it holds. The disk
// parameters of each machine are one table.
#include <cstring>

#include "fs/file_system.h"
#include "fs/names.h"

namespace fs {

using d88::Error;

namespace {

// A machine's disk parameters (docs/file-systems.md): the tracks the system
// takes, the block size in sectors, the blocks, the directory's sectors.
struct Parameters {
  int32_t perTrack;
  int32_t minTracks;  // more tracks than a smaller disk has
  int32_t reservedTracks;
  int32_t blockSectors;
  int32_t blocks;
  int32_t directorySectors;
};

// Tried in this order: of two with one geometry, the larger directory
// first, whose entries a smaller one's files would not pass for.
constexpr Parameters Machines[] = {
    {26, 0, 2, 8, 494, 32},   // PC-9801 2HD
    {16, 84, 2, 8, 316, 16},  // MZ-2500 2DD
    {16, 0, 4, 8, 152, 16},   // PC-8801 2D
    {16, 0, 4, 8, 152, 8},    // X1 2D
};

constexpr int32_t SectorSize = 256;
constexpr int32_t EntrySize = 32;
constexpr int32_t RecordSize = 128;
constexpr uint8_t Unused = 0xE5;
constexpr int32_t MaxUser = 15;
// The extents of one file: more than a disk of these blocks can hold.
constexpr int32_t MaxExtents = 512;

class Blocks : public Allocation {
 public:
  // Within the file's own list of blocks, each leads to the next.
  Link Follow(int32_t block) const override {
    for (int32_t i = 0; i < count; ++i)
      if (list[i] == block)
        return i + 1 < count ? Link{Link::Next, list[i + 1]}
                             : Link{Link::End, sectorsPerCluster};
    return {Link::Free, 0};
  }
  int32_t Sectors(int32_t block, FileSector* out) const override {
    const int32_t first = start + block * sectorsPerCluster;
    for (int32_t i = 0; i < sectorsPerCluster; ++i)
      out[i] = FileSystem::Logical(first + i, perTrack);
    return sectorsPerCluster;
  }
  int32_t start = 0;
  int32_t perTrack = 0;
  const int32_t* list = nullptr;
  int32_t count = 0;
};

bool Printable(uint8_t b) {
  const uint8_t c = b & 0x7F;
  return c >= 0x20 && c < 0x7F;
}

// Whether `e` is a free entry or one CP/M could have written.
bool Plausible(const uint8_t* e, const Parameters& p, bool wide) {
  if (e[0] == Unused) return true;
  if (e[0] > MaxUser || e[15] > 0x80 || e[12] > 31) return false;
  for (int32_t i = 1; i < 12; ++i)
    if (!Printable(e[i])) return false;
  if ((e[1] & 0x7F) == ' ') return false;
  for (int32_t i = 0; i < (wide ? 8 : 16); ++i) {
    const int32_t block = wide ? e[16 + 2 * i] | e[17 + 2 * i] << 8 : e[16 + i];
    if (block >= p.blocks) return false;
  }
  return true;
}

// Whether entries `a` and `b` are extents of one file.
bool SameFile(const uint8_t* a, const uint8_t* b) {
  if (a[0] != b[0]) return false;
  for (int32_t i = 1; i < 12; ++i)
    if ((a[i] & 0x7F) != (b[i] & 0x7F)) return false;
  return true;
}

// An extent's number over the whole file.
int32_t Extent(const uint8_t* e) { return e[12] | (e[14] & 0x3F) << 5; }

}  // namespace

d88::Error OpenCpm(FileSystem& fs, bool strict) {
  Volume& disk = fs.Disk();
  int32_t perTrack = 0;
  disk.TrackRecords(1, &perTrack);
  d88::Array<uint8_t> directory;
  for (const Parameters& p : Machines) {
    if (p.perTrack != perTrack || disk.Tracks() <= p.minTracks) continue;
    const int32_t start = p.reservedTracks * p.perTrack;
    const bool wide = p.blocks > 255;
    const int32_t entries = p.directorySectors * SectorSize / EntrySize;
    if (!directory.Resize(static_cast<size_t>(p.directorySectors) * SectorSize))
      return Error::Memory;
    bool whole = true;
    for (int32_t s = 0; s < p.directorySectors; ++s) {
      const FileSector at = FileSystem::Logical(start + s, p.perTrack);
      whole =
          fs.ReadRun(&at, 1, SectorSize, directory.Data() + s * SectorSize) &&
          whole;
    }
    if (!whole && strict) continue;
    bool plausible = true;
    int32_t used = 0;
    for (int32_t i = 0; i < entries && plausible; ++i) {
      const uint8_t* e = directory.Data() + i * EntrySize;
      plausible = Plausible(e, p, wide);
      if (e[0] != Unused) ++used;
    }
    // A blank disk's directory is all free entries too: the detection
    // takes a CP/M disk by its files.
    if (!plausible || (strict && used == 0)) continue;

    Blocks blocks;
    blocks.clusters = p.blocks;
    blocks.sectorsPerCluster = p.blockSectors;
    blocks.firstData =
        (p.directorySectors + p.blockSectors - 1) / p.blockSectors;
    blocks.start = start;
    blocks.perTrack = p.perTrack;
    fs.Begin(D88_FS_CPM, SectorSize, &blocks);
    d88::Array<uint8_t> taken;
    d88::Array<int32_t> list;
    d88::Array<int32_t> order;
    if (!taken.Resize(static_cast<size_t>(entries))) return Error::Memory;
    std::memset(taken.Data(), 0, static_cast<size_t>(entries));
    for (int32_t i = 0; i < entries; ++i) {
      const uint8_t* e = directory.Data() + i * EntrySize;
      if (e[0] == Unused || taken[i] != 0) continue;
      // The file's extents, in order of their numbers.
      order.Clear();
      for (int32_t j = i; j < entries && order.Count() < MaxExtents; ++j) {
        const uint8_t* x = directory.Data() + j * EntrySize;
        if (taken[j] != 0 || !SameFile(e, x)) continue;
        taken[j] = 1;
        int32_t at = order.Count();
        if (!order.Push(j)) return Error::Memory;
        for (; at > 0 &&
               Extent(directory.Data() + order[at - 1] * EntrySize) > Extent(x);
             --at)
          order[at] = order[at - 1];
        order[at] = j;
      }
      list.Clear();
      for (int32_t k = 0; k < order.Count(); ++k) {
        const uint8_t* x = directory.Data() + order[k] * EntrySize;
        for (int32_t b = 0; b < (wide ? 8 : 16); ++b) {
          const int32_t block =
              wide ? x[16 + 2 * b] | x[17 + 2 * b] << 8 : x[16 + b];
          if (block != 0 && !list.Push(block)) return Error::Memory;
        }
      }
      // The records of every extent before the last entry's, and its own.
      const uint8_t* last =
          directory.Data() + order[order.Count() - 1] * EntrySize;
      const int64_t records =
          static_cast<int64_t>(Extent(last)) * RecordSize + last[15];
      d88_fs_entry entry = FileSystem::BlankEntry(-1);
      std::memcpy(entry.name_bytes, e + 1, 11);
      entry.name_length = 11;
      uint8_t name[11];
      for (int32_t k = 0; k < 11; ++k) name[k] = e[1 + k] & 0x7F;
      DecodeName(name, 8, Charset::Ascii, entry.name, D88_FS_NAME_SIZE);
      DecodeName(name + 8, 3, Charset::Ascii, entry.extension,
                 D88_FS_NAME_SIZE);
      entry.stored = e[0];
      entry.user = e[0];
      entry.type = D88_FS_DATA;
      if ((e[9] & 0x80) != 0) entry.flags |= D88_FS_READ_ONLY;
      if ((e[10] & 0x80) != 0) entry.flags |= D88_FS_SYSTEM | D88_FS_HIDDEN;
      blocks.list = list.Data();
      blocks.count = list.Count();
      const int64_t bytes = records * RecordSize;
      if (!fs.AddFile(entry, list.Count() > 0 ? list[0] : -1, bytes))
        return Error::Memory;
      blocks.list = nullptr;
      blocks.count = 0;
    }
    return fs.End() ? Error::Ok : Error::Memory;
  }
  return Error::NoFs;
}

}  // namespace fs
