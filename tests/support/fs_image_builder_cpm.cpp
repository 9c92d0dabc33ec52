// The CP/M builder (docs/file-systems.md, "CP/M" and its table of disk
// parameters).
#include <algorithm>
#include <cstring>

#include "fs_image_builder.h"

namespace d88test {

namespace {

// Lays out a CP/M disk in memory from a list of files. The constructor copies one machine's row of
// parameters and takes the blocks below FirstFree(), so that the search in AddFile passes them
// over. AddFile settles which blocks a file gets and stores it; Build then writes directory
// entries and contents into a fresh disk, in the order the files were added. Build changes nothing
// in the builder, so it can run again after more files.
struct CpmTable {
  CpmFormat format;
  int perTrack, tracks, reservedTracks, blocks, directorySectors;
};

// Blocks of 8 sectors of 256 bytes (2 KB) on every machine.
constexpr CpmTable CpmFormats[] = {
    {CpmFormat::Pc98_2hd, 26, 154, 2, 494, 32},
    {CpmFormat::Mz2500_2dd, 16, 160, 2, 316, 16},
    {CpmFormat::Pc88_2d, 16, 80, 4, 152, 16},
    {CpmFormat::X1_2d, 16, 80, 4, 152, 8},
};

constexpr int BlockSectors = 8;
constexpr size_t BlockBytes = BlockSectors * 256;

}  // namespace

CpmBuilder::CpmBuilder(CpmFormat format) {
  for (const CpmTable& t : CpmFormats) {
    if (t.format != format) continue;
    perTrack = t.perTrack;
    tracks = t.tracks;
    reservedTracks = t.reservedTracks;
    blocks = t.blocks;
    directorySectors = t.directorySectors;
  }
  used.assign(static_cast<size_t>(blocks), false);
  for (int b = 0; b < FirstFree(); ++b) used[b] = true;
}

// Sectors count from 0 over the whole disk: with 26 per track and 2 reserved tracks, block 3
// starts at 52 + 24 = 76.
int CpmBuilder::BlockSector(int block) const {
  return reservedTracks * perTrack + block * BlockSectors;
}

// Blocks already listed in the file are kept in their order. Otherwise the lowest free ones are
// taken: 3 for 5000 bytes, none for an empty file.
int CpmBuilder::AddFile(FsFile file) {
  if (file.clusters.empty()) {
    const size_t count = (file.data.size() + BlockBytes - 1) / BlockBytes;
    for (size_t b = 0; b < used.size() && file.clusters.size() < count; ++b)
      if (!used[b]) file.clusters.push_back(static_cast<int>(b));
  }
  for (int b : file.clusters) used[b] = true;
  files.push_back(file);
  return static_cast<int>(files.size()) - 1;
}

SectorDisk CpmBuilder::Build() const {
  SectorDisk disk(tracks, 2, perTrack, 256, 0xE5);
  // Block numbers above 255 need two bytes, so the entry's 16 pointer bytes hold 8 of them and
  // cover 16 KB; otherwise they hold 16 and cover 32 KB, which is two extents.
  const bool wide = blocks > 255;
  const size_t pointers = wide ? 8 : 16;
  const size_t entryBytes = pointers * BlockBytes;
  const size_t extentsPerEntry = entryBytes / 16384;
  int slot = 0;
  for (const FsFile& file : files) {
    const size_t entries =
        std::max<size_t>(1, (file.data.size() + entryBytes - 1) / entryBytes);
    for (size_t k = 0; k < entries; ++k) {
      uint8_t* e = disk.Sector(BlockSector(0)) + 32 * slot++;
      std::memset(e, 0, 32);
      e[0] = static_cast<uint8_t>(file.parent < 0 ? 0 : file.parent);
      std::memset(e + 1, ' ', 11);
      std::memcpy(e + 1, file.name.data(),
                  std::min<size_t>(file.name.size(), 8));
      std::memcpy(e + 9, file.extension.data(),
                  std::min<size_t>(file.extension.size(), 3));
      // CP/M keeps these flags in the top bits of the extension's characters, so they must be set
      // after the extension is copied.
      if (file.attributes & 0x01) e[9] |= 0x80;
      if (file.attributes & 0x02) e[10] |= 0x80;
      const size_t before = k * entryBytes;
      const size_t inside = std::min(entryBytes, file.data.size() - before);
      const size_t records = (inside + 127) / 128;
      // The entry carries the number of its last extent and the records in that one alone. 20000
      // bytes under a 32 KB entry are 157 records: last is 1 and the count 157 - 128 = 29. Exactly
      // 128 records stay in extent 0 with a count of 128.
      const size_t last = records > 0 ? (records - 1) / 128 : 0;
      const size_t extent = k * extentsPerEntry + last;
      e[12] = static_cast<uint8_t>(extent % 32);
      e[14] = static_cast<uint8_t>(extent / 32);
      e[15] = static_cast<uint8_t>(records - last * 128);
      for (size_t p = 0; p < pointers; ++p) {
        const size_t index = k * pointers + p;
        // The pointers left over stay 0 from the memset, which stands for no block.
        if (index >= file.clusters.size()) break;
        const int block = file.clusters[index];
        if (wide) {
          e[16 + 2 * p] = static_cast<uint8_t>(block);
          e[17 + 2 * p] = static_cast<uint8_t>(block >> 8);
        } else {
          e[16 + p] = static_cast<uint8_t>(block);
        }
        const size_t from = index * BlockBytes;
        if (from < file.data.size())
          std::memcpy(disk.Sector(BlockSector(block)), file.data.data() + from,
                      std::min(BlockBytes, file.data.size() - from));
      }
      // Only the first byte changes, and last of all, so a deleted file keeps its name, pointers
      // and contents on the disk.
      if (file.deleted) e[0] = 0xE5;
    }
  }
  return disk;
}

}  // namespace d88test
