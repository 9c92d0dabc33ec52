// Writes the fuzzer's seed corpus into a directory: valid images of each
// kind and of all kinds together, and a few damaged ones.
#include <cstdio>
#include <iterator>
#include <set>
#include <string>

#include "fs_image_builder.h"
#include "image_builder.h"
#ifdef D88EXTRACT_HAVE_ARCHIVES
#include "archive_builder.h"
#endif

using namespace d88test;

namespace {

// Builds the image anew on each call and leaves b as it was, so one builder can give a whole file
// and a cut one. A cutTo of 0 means no cut and so cannot ask for an empty file.
bool Write(const std::string& dir, const char* name, const ImageBuilder& b,
           size_t cutTo = 0) {
  std::vector<uint8_t> bytes = b.Build();
  if (cutTo != 0) ShrinkSize(bytes, cutTo);
  return WriteFile(dir + "/" + name, bytes);
}

// Keeps only the tracks of `disk` named in `kept`: a small seed for the
// file systems' target, whose disks are large.
Disk Tracks(Disk disk, const std::set<int>& kept) {
  for (auto at = disk.tracks.begin(); at != disk.tracks.end();)
    at = kept.count(at->first) != 0 ? std::next(at) : disk.tracks.erase(at);
  return disk;
}

// Disks of each file system the library reads, with a file, a directory
// and a loop in a chain, cut down to their tables' tracks and a file's.
bool WriteFileSystems(const std::string& dir) {
  FsFile file;
  file.name = "FILE";
  file.extension = "BIN";
  file.attributes = 0x01;
  file.data.assign(3000, 0x5A);
  bool ok = true;
  ImageBuilder fat;
  FatBuilder fat12(FatFormat::Pc98_2hd);
  const int sub = fat12.AddDirectory("DIR");
  fat12.AddFile(file);
  file.parent = sub;
  fat12.AddFile(file);
  file.parent = -1;
  SectorDisk fatLayout = fat12.Build();
  fat12.SetFat(fatLayout, 0, fat12.ClustersOf(1)[1], fat12.ClustersOf(1)[0]);
  fat.AddDisk(Tracks(fatLayout.ToDisk(0x20), {0, 1, 2}));
  ok = Write(dir, "fs-fat12.d88", fat) && ok;
  ImageBuilder n88;
  N88Builder basic(N88Format::D2);
  basic.AddFile(file);
  n88.AddDisk(Tracks(basic.Build().ToDisk(0x00), {0, 1, 37}));
  ok = Write(dir, "fs-n88.d88", n88) && ok;
  ImageBuilder hu;
  HuBuilder x1(HuFormat::D2);
  const int hudir = x1.AddDirectory("DIR");
  x1.AddFile(file);
  file.parent = hudir;
  x1.AddFile(file);
  hu.AddDisk(Tracks(x1.Build().ToDisk(0x00), {0, 1, 2, 3, 4}));
  ok = Write(dir, "fs-hubasic.d88", hu) && ok;
  ImageBuilder fm;
  FBasicBuilder fm7(FBasicFormat::D2);
  file.parent = -1;
  fm7.AddFile(file);
  fm.AddDisk(Tracks(fm7.Build().ToDisk(0x00), {0, 2, 3, 4}));
  ok = Write(dir, "fs-fbasic.d88", fm) && ok;
  ImageBuilder cpm;
  CpmBuilder pc88(CpmFormat::Pc88_2d);
  pc88.AddFile(file);
  cpm.AddDisk(Tracks(pc88.Build().ToDisk(0x00), {1, 4, 5}));
  ok = Write(dir, "fs-cpm.d88", cpm) && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s DIRECTORY\n", argc > 0 ? argv[0] : "");
    return 1;
  }
  const std::string dir = argv[1];
  bool ok = true;

  const struct {
    const char* name;
    Kind kind;
  } singles[] = {{"system.d88", Kind::System},
                 {"scenario.d88", Kind::Scenario},
                 {"campaign.d88", Kind::Campaign}};
  for (const auto& single : singles) {
    ImageBuilder image;
    image.AddDisk(CatalogueDisk(single.kind));
    ok = Write(dir, single.name, image) && ok;
  }

  ImageBuilder all;
  all.AddDisk(CatalogueDisk(Kind::Unknown, 1));
  all.AddDisk(CatalogueDisk(Kind::System, 2));
  all.AddDisk(CatalogueDisk(Kind::Scenario, 3));
  all.AddDisk(CatalogueDisk(Kind::Campaign, 4));
  ok = Write(dir, "all-kinds.d88", all) && ok;
  ok = Write(dir, "cut-in-sector.d88", all, 100000) && ok;

  ImageBuilder damaged;
  Disk& system = damaged.AddDisk(CatalogueDisk(Kind::System));
  system.RemoveSector(25, 15);
  system.Find(52, 3)->data.resize(300, 0x5A);
  for (SectorRecord& record : system.tracks[17]) record.sectorCount = 3;
  Disk& loop = damaged.AddDisk(CatalogueDisk(Kind::Scenario));
  loop.sizeField = 0;  // the same header again, up to the disk limit
  ok = Write(dir, "damaged.d88", damaged) && ok;

  ImageBuilder decoys;
  Disk& campaign = decoys.AddDisk(CatalogueDisk(Kind::Campaign));
  for (auto& [track, records] : campaign.tracks) {
    SectorRecord decoy = records.front();
    decoy.n = 2;
    records.insert(records.begin(), decoy);
    std::swap(records[1], records.back());
  }
  campaign.SetName("SIXTEEN-CHARS-XY");
  ok = Write(dir, "decoys.d88", decoys) && ok;

  // What a dump records: failed and deleted sectors, and a sector held
  // twice with other bytes.
  ImageBuilder statuses;
  Disk& dumped = statuses.AddDisk(CatalogueDisk(Kind::System, 6));
  dumped.Find(25, 14)->status = 0xB0;
  dumped.Find(26, 1)->status = 0xA0;
  dumped.Find(17, 2)->status = 0x10;
  dumped.Find(20, 3)->deletedMark = 0x10;
  SectorRecord copy = *dumped.Find(52, 16);
  copy.data[0] ^= 0xFF;
  dumped.tracks[52].push_back(copy);
  ok = Write(dir, "statuses.d88", statuses) && ok;

  ok = WriteFileSystems(dir) && ok;

#ifdef D88EXTRACT_HAVE_ARCHIVES
  // Small archives of the images, for the whole tool's target.
  ImageBuilder one;
  one.AddDisk(CatalogueDisk(Kind::Scenario, 5));
  const std::vector<uint8_t> scenario = one.Build();
  const std::vector<Member> members = {{"a.d88", scenario},
                                       {"readme.txt", {'h', 'i'}},
                                       {"b.D77", decoys.Build()}};
  const struct {
    const char* name;
    ArchiveFormat format;
    std::vector<Member> members;
  } archives[] = {{"zip.zip", ArchiveFormat::Zip, members},
                  {"stored.zip", ArchiveFormat::ZipStored, members},
                  {"seven.7z", ArchiveFormat::SevenZip, members},
                  {"stream.gz", ArchiveFormat::Gzip, {members[0]}},
                  {"stream.bz2", ArchiveFormat::Bzip2, {members[0]}},
                  {"stream.xz", ArchiveFormat::Xz, {members[0]}},
                  {"tar.tar", ArchiveFormat::Tar, members},
                  {"tar.tar.gz", ArchiveFormat::TarGzip, members},
                  {"tar.tar.xz", ArchiveFormat::TarXz, members},
                  // As a Mac writes it: metadata beside each image.
                  {"mac.zip",
                   ArchiveFormat::ZipStored,
                   {members[0],
                    {"__MACOSX", {}, Member::Directory},
                    {"__MACOSX/._a.d88", {0x00, 0x05, 0x16, 0x07}},
                    {"._b.D77", {0x00, 0x05, 0x16, 0x07}},
                    members[2]}}};
  for (const auto& archive : archives) {
    const std::vector<uint8_t> bytes =
        WriteArchive(archive.format, archive.members);
    ok = !bytes.empty() && WriteFile(dir + "/" + archive.name, bytes) && ok;
  }
#endif

  if (!ok) std::fprintf(stderr, "cannot write the corpus to %s\n", argv[1]);
  return ok ? 0 : 1;
}
