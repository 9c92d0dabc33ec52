// The sector layout shared by the file-system builders, its damage, and
// FAT12 (docs/file-systems.md, "MS-DOS FAT12").
#include "fs_image_builder.h"

#include <cstring>

namespace d88test {

// The track count covers both sides, so the heads do not enter the size: 154 tracks of 8 sectors
// of 1024 bytes make 1261568 bytes. The heads only split a track number into cylinder and head in
// ToDisk.
SectorDisk::SectorDisk(int tracks_, int heads_, int perTrack_, int sectorSize_,
                       uint8_t fill)
    : tracks(tracks_),
      heads(heads_),
      perTrack(perTrack_),
      sectorSize(sectorSize_),
      bytes(static_cast<size_t>(tracks_) * perTrack_ * sectorSize_, fill) {}

Disk SectorDisk::ToDisk(uint8_t media) const {
  Disk disk;
  disk.mediaType = media;
  disk.SetName("FSTEST");
  // N is the smallest value whose size, 128 << N, reaches the sector size: 256 bytes give 1, 512
  // give 2 and 1024 give 3.
  uint8_t n = 0;
  while ((128 << n) < sectorSize) ++n;
  for (int t = 0; t < tracks; ++t) {
    // The stride moves only the image's track index: with a stride of 2, track 3 lies at index 6,
    // while its records' C and H still come from 3.
    std::vector<SectorRecord>& records = disk.tracks[t * trackStride];
    for (int r = 1; r <= perTrack; ++r) {
      SectorRecord record;
      record.c = static_cast<uint8_t>(t / heads);
      record.h = static_cast<uint8_t>(t % heads);
      record.r = static_cast<uint8_t>(r);
      record.n = n;
      // R counts from 1 and logical sectors from 0: on track 1 with 8 sectors a track, R 3 is
      // logical sector 10.
      const size_t at = (static_cast<size_t>(t) * perTrack + (r - 1)) *
                        static_cast<size_t>(sectorSize);
      record.data.assign(bytes.begin() + at, bytes.begin() + at + sectorSize);
      records.push_back(record);
    }
  }
  return disk;
}

SectorRecord* FindRecord(Disk& disk, int track, int r) {
  // Looks the track up with find, since indexing would add an empty track to the disk. The pointer
  // returned leads into the track's vector, so adding a record there can invalidate it.
  auto found = disk.tracks.find(track);
  if (found == disk.tracks.end()) return nullptr;
  for (SectorRecord& record : found->second)
    if (record.r == r) return &record;
  return nullptr;
}

void FailSector(Disk& disk, const SectorDisk& layout, int logical) {
  FindRecord(disk, layout.TrackOf(logical), layout.ROf(logical))->status = 0xB0;
}

void DoubleSector(Disk& disk, const SectorDisk& layout, int logical) {
  std::vector<SectorRecord>& track = disk.tracks[layout.TrackOf(logical)];
  // A copy by value, since push_back may move the records. The new record goes last, so FindRecord
  // still returns the original one.
  SectorRecord copy =
      *FindRecord(disk, layout.TrackOf(logical), layout.ROf(logical));
  copy.data[0] ^= 0xFF;
  track.push_back(copy);
}

namespace {

struct FatTable {
  FatFormat format;
  int sectorSize, perTrack, tracks, perCluster, reserved, fats, perFat,
      rootEntries;
  uint8_t media;
};

// docs/file-systems.md, the standard formats.
constexpr FatTable FatFormats[] = {
    {FatFormat::Pc98_2hd, 1024, 8, 154, 1, 1, 2, 2, 192, 0xFE},
    {FatFormat::Hd144, 512, 18, 160, 1, 1, 2, 9, 224, 0xF0},
    {FatFormat::Hd12, 512, 15, 160, 1, 1, 2, 7, 224, 0xF9},
    {FatFormat::Dd720, 512, 9, 160, 2, 1, 2, 3, 112, 0xF9},
    {FatFormat::Dd640, 512, 8, 160, 2, 1, 2, 2, 112, 0xFB},
};

void Put16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  Put16(p, static_cast<int>(v & 0xFFFF));
  Put16(p + 2, static_cast<int>(v >> 16));
}

void Padded(uint8_t* dest, const std::string& text, size_t size) {
  // Fills the whole field with spaces first, then copies over them; longer text is cut at the
  // field's size and no zero byte is added.
  std::memset(dest, ' ', size);
  std::memcpy(dest, text.data(), text.size() < size ? text.size() : size);
}

// A directory entry of 32 bytes: 2027-01-04 12:34:56.
void FatEntry(uint8_t* e, const FsFile& file, int first, uint32_t size) {
  Padded(e, file.name, 8);
  Padded(e + 8, file.extension, 3);
  e[0x0B] = file.attributes;
  // Seconds are stored in units of two, so 56 becomes 28 and the whole time 0x645C. The date below
  // counts years from 1980 and comes to 0x5E24.
  Put16(e + 0x16, (12 << 11) | (34 << 5) | (56 / 2));
  Put16(e + 0x18, ((2027 - 1980) << 9) | (1 << 5) | 4);
  Put16(e + 0x1A, first);
  Put32(e + 0x1C, size);
  // Comes last because it replaces the first byte of the name; the other fields, first cluster and
  // size included, stay readable.
  if (file.deleted) e[0] = 0xE5;
}

}  // namespace

FatBuilder::FatBuilder(FatFormat format, bool block) : parameterBlock(block) {
  for (const FatTable& t : FatFormats) {
    if (t.format != format) continue;
    sectorSize = t.sectorSize;
    perTrack = t.perTrack;
    tracks = t.tracks;
    perCluster = t.perCluster;
    reserved = t.reserved;
    fats = t.fats;
    perFat = t.perFat;
    rootEntries = t.rootEntries;
    media = t.media;
  }
  // The sectors in front of the data area. For Pc98_2hd that is 1 + 2 * 2 + 192 * 32 / 1024 = 11,
  // which leaves 1232 - 11 = 1221 clusters of one sector.
  const int data = reserved + fats * perFat + rootEntries * 32 / sectorSize;
  clusters = (tracks * perTrack - data) / perCluster;
  // Indexed by cluster number. Data clusters start at 2, so the table has two more places than
  // clusters, and 0 and 1 are taken from the start.
  used.assign(static_cast<size_t>(clusters) + 2, false);
  used[0] = used[1] = true;
}

int FatBuilder::NextFree() {
  for (size_t c = 2; c < used.size(); ++c)
    if (!used[c]) return static_cast<int>(c);
  return -1;
}

int FatBuilder::AddFile(FsFile file) {
  if (file.clusters.empty()) {
    const size_t bytes = static_cast<size_t>(perCluster) * sectorSize;
    // Rounds up, so an empty file takes no cluster and its entry later gets first cluster 0. A
    // directory takes one whatever its data.
    size_t count = (file.data.size() + bytes - 1) / bytes;
    if (file.attributes & 0x10) count = 1;
    for (size_t i = 0; i < count; ++i) {
      const int c = NextFree();
      used[c] = true;
      file.clusters.push_back(c);
    }
  }
  // Clusters given by the caller are marked too, so that files added later without a list stay off
  // them. Nothing stops two given lists from sharing a cluster.
  for (int c : file.clusters)
    if (c >= 0 && c < static_cast<int>(used.size())) used[c] = true;
  files.push_back(file);
  directory.push_back((file.attributes & 0x10) != 0);
  return static_cast<int>(files.size()) - 1;
}

int FatBuilder::AddDirectory(const std::string& name, int parent) {
  FsFile file;
  file.name = name;
  file.attributes = 0x10;
  file.parent = parent;
  return AddFile(file);
}

// For Dd720 the data area starts at sector 14 and a cluster has two sectors, so cluster 3 starts
// at sector 16.
int FatBuilder::ClusterSector(int cluster) const {
  return reserved + fats * perFat + rootEntries * 32 / sectorSize +
         (cluster - 2) * perCluster;
}

void FatBuilder::SetFat(SectorDisk& disk, int copy, int cluster,
                        int value) const {
  uint8_t* fat = disk.Sector(reserved + copy * perFat);
  // Two entries of 12 bits share three bytes, so the neighbour's half byte must be kept. The value
  // 0xABC for cluster 3 goes to offset 4: C into the high half of the first byte, 0xAB into the
  // second. For cluster 2 it goes to offset 3: 0xBC, then A into the low half.
  uint8_t* p = fat + cluster + cluster / 2;
  if (cluster & 1) {
    p[0] = static_cast<uint8_t>((p[0] & 0x0F) | ((value & 0x0F) << 4));
    p[1] = static_cast<uint8_t>(value >> 4);
  } else {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>((p[1] & 0xF0) | ((value >> 8) & 0x0F));
  }
}

SectorDisk FatBuilder::Build() const {
  // The zero fill already stands for free FAT entries and unused directory slots, so only what is
  // in use gets written below.
  SectorDisk disk(tracks, 2, perTrack, sectorSize, 0x00);
  uint8_t* boot = disk.Sector(0);
  if (parameterBlock) {
    boot[0] = 0xEB;
    boot[1] = 0x3C;
    boot[2] = 0x90;
    std::memcpy(boot + 3, "D88TEST ", 8);
    Put16(boot + 0x0B, sectorSize);
    boot[0x0D] = static_cast<uint8_t>(perCluster);
    Put16(boot + 0x0E, reserved);
    boot[0x10] = static_cast<uint8_t>(fats);
    Put16(boot + 0x11, rootEntries);
    Put16(boot + 0x13, tracks * perTrack);
    boot[0x15] = media;
    Put16(boot + 0x16, perFat);
    Put16(boot + 0x18, perTrack);
    Put16(boot + 0x1A, 2);
    if (sectorSize >= 512) {
      boot[510] = 0x55;
      boot[511] = 0xAA;
    }
  }
  for (int copy = 0; copy < fats; ++copy) {
    uint8_t* fat = disk.Sector(reserved + copy * perFat);
    fat[0] = media;
    fat[1] = fat[2] = 0xFF;
    for (const FsFile& file : files) {
      // A deleted file leaves its FAT entries free, but the loop further down still writes its
      // directory entry and its bytes.
      if (file.deleted) continue;
      // A chain of 5, 6, 9 is written as 5 to 6, 6 to 9 and 9 to 0xFFF, the end mark.
      for (size_t i = 0; i < file.clusters.size(); ++i)
        SetFat(disk, copy, file.clusters[i],
               i + 1 < file.clusters.size() ? file.clusters[i + 1] : 0xFFF);
    }
  }
  const int clusterBytes = perCluster * sectorSize;
  // Place 0 counts the root's entries; the directory with file index p counts at p + 1.
  std::vector<int> slots(files.size() + 1, 0);  // entries used per directory
  for (size_t i = 0; i < files.size(); ++i) {
    const FsFile& file = files[i];
    uint8_t* e = nullptr;
    if (file.parent < 0) {
      e = disk.Sector(reserved + fats * perFat) + 32 * slots[0]++;
    } else {
      // Entries run on from the parent's first cluster without following its chain. One cluster of
      // 512 bytes has 16 slots, which leaves 14 beside the two dot entries.
      const int at = ClusterSector(files[file.parent].clusters[0]);
      int& slot = slots[static_cast<size_t>(file.parent) + 1];
      if (slot == 0) slot = 2;  // behind "." and ".."
      e = disk.Sector(at) + 32 * slot++;
    }
    const int first = file.clusters.empty() ? 0 : file.clusters[0];
    FatEntry(e, file, first,
             directory[i] ? 0 : static_cast<uint32_t>(file.data.size()));
    if (directory[i]) {
      uint8_t* own = disk.Sector(ClusterSector(first));
      FsFile dot;
      dot.name = ".";
      dot.attributes = 0x10;
      FatEntry(own, dot, first, 0);
      dot.name = "..";
      // A parent that is the root is written as cluster 0, as FAT has it, since the root lies
      // outside the data area.
      FatEntry(own + 32, dot,
               file.parent < 0 ? 0 : files[file.parent].clusters[0], 0);
    }
    for (size_t k = 0; k < file.clusters.size() && !directory[i]; ++k) {
      const size_t from = k * clusterBytes;
      // A chain longer than the data keeps its remaining clusters at the zero fill. With a chain
      // too short, the rest of the data is not written, though the entry states the full size.
      if (from >= file.data.size()) break;
      size_t take = file.data.size() - from;
      if (take > static_cast<size_t>(clusterBytes)) take = clusterBytes;
      std::memcpy(disk.Sector(ClusterSector(file.clusters[k])),
                  file.data.data() + from, take);
    }
  }
  return disk;
}

}  // namespace d88test
