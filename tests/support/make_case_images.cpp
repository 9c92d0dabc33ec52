// Writes the images of the page's end-to-end cases into a folder, all made
// by the image builder: the set as one image per disk, dumps of the system
// disk that failed in other places (and one of another geometry), three
// disks of other software, 63 disks of the sample's kinds, and the set
// beside disks of file systems, with one of their files as the builder
// made it.
//
//   make_case_images FOLDER
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fs_image_builder.h"
#include "image_builder.h"

namespace {

using d88test::Disk;
using d88test::ImageBuilder;
using d88test::Kind;
using d88test::SectorRecord;

// A disk of another system: `tracks` tracks of `sectors` sectors of
// 128 << n bytes, numbered from 1, with `fill` bytes.
Disk ForeignDisk(const char* name, int tracks, int sectors, int n,
                 uint8_t media, uint8_t fill) {
  Disk disk;
  disk.SetName(name);
  disk.mediaType = media;
  for (int t = 0; t < tracks; ++t) {
    std::vector<SectorRecord>& records = disk.tracks[t];
    for (int r = 1; r <= sectors; ++r) {
      SectorRecord record;
      record.c = static_cast<uint8_t>(t / 2);
      record.h = static_cast<uint8_t>(t % 2);
      record.r = static_cast<uint8_t>(r);
      record.n = static_cast<uint8_t>(n);
      record.data.assign(static_cast<size_t>(128) << n,
                         static_cast<uint8_t>(fill + r));
      records.push_back(record);
    }
  }
  return disk;
}

bool Write(const std::string& folder, const char* name,
           const ImageBuilder& image) {
  if (d88test::WriteFile(folder + "/" + name, image.Build())) return true;
  std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name);
  return false;
}

std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

d88test::FsFile FsFileOf(const char* name, const char* extension,
                         std::vector<uint8_t> data, int parent = -1) {
  d88test::FsFile file;
  file.name = name;
  file.extension = extension;
  file.data = std::move(data);
  file.parent = parent;
  return file;
}

// The set, then a FAT12 disk (a text file, a Shift_JIS name, a file in a
// subdirectory), an N88-BASIC disk and a blank disk; the FAT12 disk's
// README.TXT beside it as file-systems-README.TXT.
bool WriteFileSystems(const std::string& folder) {
  ImageBuilder image;
  const Kind kinds[] = {Kind::System, Kind::Scenario, Kind::Campaign};
  for (uint32_t i = 0; i < 3; ++i)
    image.AddDisk(d88test::StandardDisk(kinds[i], 2 + i));
  d88test::FatBuilder fat(d88test::FatFormat::Pc98_2hd);
  const int sub = fat.AddDirectory("SUB");
  const std::string text = "A disk of the page's cases.\r\n";
  const std::vector<uint8_t> readme(text.begin(), text.end());
  fat.AddFile(FsFileOf("README", "TXT", readme));
  fat.AddFile(FsFileOf("\x8A\xBF\x8E\x9A", "TXT", Bytes(700, 3)));
  fat.AddFile(FsFileOf("INNER", "BIN", Bytes(3000, 5), sub));
  image.AddDisk(fat.Build().ToDisk(0x20)).SetName("FAT12 DISK");
  d88test::N88Builder n88(d88test::N88Format::D2);
  d88test::FsFile game = FsFileOf("GAME", "", Bytes(600, 7));
  game.attributes = 0x80;
  n88.AddFile(game);
  n88.AddFile(FsFileOf("CODE", "BIN", Bytes(10, 9)));
  image.AddDisk(n88.Build().ToDisk(0x00)).SetName("N88 DISK");
  image.AddDisk(d88test::SectorDisk(80, 2, 16, 256, 0xE5).ToDisk(0x00))
      .SetName("BLANK");
  if (!d88test::WriteFile(folder + "/file-systems-README.TXT", readme)) {
    std::fprintf(stderr, "cannot write %s/file-systems-README.TXT\n",
                 folder.c_str());
    return false;
  }
  return Write(folder, "file-systems.d88", image);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s FOLDER\n", argc > 0 ? argv[0] : "");
    return 1;
  }
  const std::string folder = argv[1];
  bool ok = true;
  const struct {
    const char* file;
    Kind kind;
    const char* name;
    uint32_t seed;
  } set[] = {{"system.d88", Kind::System, "SYSTEM", 2},
             {"scenario.d88", Kind::Scenario, "SCENARIO", 3},
             {"campaign.d88", Kind::Campaign, "CAMPAIGN", 4}};
  for (const auto& disk : set) {
    ImageBuilder image;
    image.AddDisk(d88test::StandardDisk(disk.kind, disk.seed))
        .SetName(disk.name);
    ok = Write(folder, disk.file, image) && ok;
  }

  // The dumper could not read DRIVER's first sector (a data CRC error).
  ImageBuilder damaged;
  Disk& system = damaged.AddDisk(d88test::StandardDisk(Kind::System, 2));
  system.SetName("SYSTEM");
  system.Find(7, 1)->status = 0xB0;
  ok = Write(folder, "damaged.d88", damaged) && ok;

  // Other dumps of the same disk, to merge with it: one failed in MUS003
  // alone; one failed in DRIVER too, with a good read of MUS000's second
  // sector that holds other bytes; one whose MUS001 sector is longer.
  const struct {
    const char* file;
    int track, r;
    uint8_t status;
    size_t length;
    uint8_t changed;
  } dumps[] = {{"damaged-2.d88", 44, 13, 0xB0, 0, 0},
               {"damaged-3.d88", 17, 2, 0x00, 0, 0x5A},
               {"other-size.d88", 20, 1, 0x00, 512, 0}};
  for (const auto& dump : dumps) {
    ImageBuilder image;
    Disk& disk = image.AddDisk(d88test::StandardDisk(Kind::System, 2));
    disk.SetName("SYSTEM");
    SectorRecord* sector = disk.Find(dump.track, dump.r);
    sector->status = dump.status;
    if (dump.changed != 0) {
      sector->data[100] ^= dump.changed;
      disk.Find(7, 1)->status = 0xB0;
    }
    if (dump.length != 0) sector->data.resize(dump.length);
    ok = Write(folder, dump.file, image) && ok;
  }

  // Disks of other software: a 2D disk whose track 75 holds other bytes, a
  // 2D disk of 26 sectors of 128 bytes, which has no sector of size code 1,
  // and a 2HD disk of 8 sectors of 1024 bytes.
  ImageBuilder foreign;
  foreign.AddDisk(ForeignDisk("GAME DISK A", 80, 16, 1, 0x00, 0x20));
  foreign.AddDisk(ForeignDisk("CP/M WORK", 77, 26, 0, 0x00, 0xE5));
  foreign.AddDisk(ForeignDisk("DATA 2HD", 154, 8, 3, 0x20, 0x40));
  ok = Write(folder, "foreign.d88", foreign) && ok;

  // 63 disks: the sample's four kinds in turn, the last round short.
  ImageBuilder many;
  const Kind kinds[] = {Kind::Unknown, Kind::System, Kind::Scenario,
                        Kind::Campaign};
  for (uint32_t i = 0; i < 63; ++i)
    many.AddDisk(d88test::StandardDisk(kinds[i % 4], 1 + i % 4));
  ok = Write(folder, "sixty-three.d88", many) && ok;
  ok = WriteFileSystems(folder) && ok;
  return ok ? 0 : 1;
}
