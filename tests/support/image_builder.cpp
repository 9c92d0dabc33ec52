// The image builder: disks laid out byte by byte, and the damages to them.
#include "image_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

namespace d88test {

namespace {

// Generates disks with repeatable contents, serialises them as D88 images and damages them on
// request. A Disk is first filled with tracks and given a signature, may then be altered through
// its records and override fields, and is turned into bytes only by ImageBuilder::Build. Build
// works out offsets, counts and sizes from the records, and the overrides replace those values
// without moving any data. The catalogue decides which tracks the small disks hold.
constexpr int IdTrack = 75;
constexpr size_t OlderHeaderSize = 672;

const std::vector<uint8_t> SystemSignature = {0x00, 0x00, 0xFC,
                                              0x06, 0x00, 0x00};
const std::vector<uint8_t> ScenarioSignature = {
    0x81, 0x40, 0x83, 0x56, 0x83, 0x69, 0x83, 0x8A, 0x83, 0x49,
    0x81, 0x40, 0x83, 0x66, 0x83, 0x42, 0x83, 0x58, 0x83, 0x4E,
    0x81, 0x40, 0x82, 0x75, 0x82, 0x6E, 0x82, 0x6B, 0x82, 0x50};
const std::vector<uint8_t> CampaignSignature = {
    0x83, 0x4C, 0x83, 0x83, 0x83, 0x93, 0x83, 0x79, 0x81, 0x5B, 0x83,
    0x93, 0x81, 0x40, 0x83, 0x66, 0x83, 0x42, 0x83, 0x58, 0x83, 0x4E,
    0x81, 0x40, 0x82, 0x75, 0x82, 0x6E, 0x82, 0x6B, 0x82, 0x50};

// Bytes that differ from sector to sector and disk to disk, so that a byte
// taken from the wrong place shows.
std::vector<uint8_t> SectorContents(uint32_t seed, int track, int r) {
  // The track sits above the low byte that holds r, so within one seed each pair of track and
  // sector starts from its own state. The same seed, track and r give the same bytes again.
  uint32_t x = seed * 0x9E3779B9u ^ static_cast<uint32_t>(track) << 8 ^
               static_cast<uint32_t>(r);
  std::vector<uint8_t> data(SectorSize);
  for (uint8_t& byte : data) {
    // A xorshift generator: a state of 0 would stay 0 and fill the sector with zeros.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    byte = static_cast<uint8_t>(x >> 24);
  }
  return data;
}

void PutLE16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// The value goes through unsigned so that a negative override keeps its bit pattern and the shifts
// are well defined.
void PutLE32(uint8_t* p, int32_t value) {
  const uint32_t u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// The disk `bytes` (a 688-byte header first) in the older layout: its
// header cut to 672 bytes, every track offset and the size 16 less.
void ToOlderHeader(std::vector<uint8_t>& bytes) {
  // Lowers one little-endian field by 16, so 688 becomes 672. A 0 in the track table means no
  // track and has to stay 0. The offsets count from the disk's start, so `bytes` must hold a
  // single disk with its header at index 0.
  const auto lower = [&bytes](size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{bytes[at + i]} << (8 * i);
    if (value != 0) PutLE32(&bytes[at], static_cast<int32_t>(value - 16));
  };
  lower(0x1C);
  for (int t = 0; t < 160; ++t) lower(0x20 + 4 * t);
  // Entries 160 to 163 go: the first record's bytes take their place.
  bytes.erase(bytes.begin() + OlderHeaderSize, bytes.begin() + HeaderSize);
}

// Needs track 75 with its sector 1 in place, as the found record is used unchecked. Only the
// signature's bytes are replaced; the rest of the sector keeps its generated contents.
void PlaceSignature(Disk& disk, Kind kind) {
  SectorRecord* id = disk.Find(IdTrack, 1);
  const std::vector<uint8_t>* signature = nullptr;
  switch (kind) {
    case Kind::System:
      signature = &SystemSignature;
      break;
    case Kind::Scenario:
      signature = &ScenarioSignature;
      break;
    case Kind::Campaign:
      signature = &CampaignSignature;
      break;
    case Kind::Unknown:
      // A first byte that starts none of the signatures.
      id->data[0] = 0xFF;
      return;
  }
  std::copy(signature->begin(), signature->end(), id->data.begin());
}

}  // namespace

// Clearing first removes the tail of a longer earlier name. Text beyond 16 bytes is cut, and a
// name of exactly 16 has no zero within the array.
void Disk::SetName(const std::string& text) {
  name.fill(0);
  std::copy_n(text.begin(), std::min(text.size(), name.size()), name.begin());
}

// Replaces whatever the track held. The contents depend on `seed` as it is now, so set it before
// the call.
void Disk::AddStandardTrack(int track) {
  std::vector<SectorRecord>& records = tracks[track];
  records.clear();
  for (int r = 1; r <= SectorsPerTrack; ++r) {
    SectorRecord record;
    record.c = static_cast<uint8_t>(track / 2);
    record.h = static_cast<uint8_t>(track % 2);
    record.r = static_cast<uint8_t>(r);
    record.n = 1;
    record.data = SectorContents(seed, track, r);
    records.push_back(record);
  }
}

SectorRecord* Disk::Find(int track, int r) {
  // as_const picks the const overload; without it this function would call itself. Casting the
  // const away is valid because the disk itself is not const here.
  return const_cast<SectorRecord*>(std::as_const(*this).Find(track, r));
}

// The record's own cylinder and head must match the track as well: on track 75 they are 37 and 1.
// Of duplicates, the first in file order is returned. The pointer lasts until the track's list of
// records changes.
const SectorRecord* Disk::Find(int track, int r) const {
  auto found = tracks.find(track);
  if (found == tracks.end()) return nullptr;
  for (const SectorRecord& record : found->second)
    if (record.r == r && record.n == 1 && record.c == track / 2 &&
        record.h == track % 2)
      return &record;
  return nullptr;
}

// Unlike Find, this ignores cylinder and head and removes every duplicate. The track itself stays
// in the map even when its list becomes empty, so Build still gives it a table entry.
void Disk::RemoveSector(int track, int r) {
  auto found = tracks.find(track);
  if (found == tracks.end()) return;
  std::vector<SectorRecord>& records = found->second;
  records.erase(std::remove_if(records.begin(), records.end(),
                               [&](const SectorRecord& record) {
                                 return record.r == r && record.n == 1;
                               }),
                records.end());
}

// 300 bytes from track 7, sector 16 are its 256 bytes and the first 44 of track 8, sector 1. A
// missing sector ends the run, so the result can be shorter than `total`.
std::vector<uint8_t> Disk::RunBytes(int track, int r, int total) const {
  std::vector<uint8_t> bytes;
  while (static_cast<int>(bytes.size()) < total) {
    const SectorRecord* record = Find(track, r);
    if (record == nullptr) break;
    const size_t take = std::min<size_t>(SectorSize, total - bytes.size());
    bytes.insert(bytes.end(), record->data.begin(),
                 record->data.begin() + std::min(take, record->data.size()));
    if (++r > SectorsPerTrack) {
      r = 1;
      ++track;
    }
  }
  return bytes;
}

// Each size is 4 less than a whole number of sectors, so that a file with its 4-byte header fills
// its run exactly: 1532 + 4 is 6 sectors.
std::vector<CatalogueFile> CatalogueOf(Kind kind) {
  switch (kind) {
    case Kind::System:
      return {{"DRIVER", 7, 1, 2044},  {"MUS000", 17, 1, 1532},
              {"MUS001", 20, 1, 1532}, {"MUS002", 25, 13, 1532},
              {"MUS003", 44, 13, 508}, {"MUS004", 52, 1, 1532},
              {"MUS005", 52, 16, 252}};
    case Kind::Scenario:
      return {{"MUS100", 68, 1, 764},  {"MUS101", 69, 1, 1532},
              {"MUS102", 70, 1, 1788}, {"MUS103", 71, 1, 1532},
              {"MUS104", 71, 9, 1532}, {"MUS105", 72, 1, 3068},
              {"MUS106", 73, 1, 1020}, {"MUS107", 73, 9, 1020},
              {"MUS108", 74, 1, 2300}};
    case Kind::Campaign:
      return {{"MUS200", 67, 1, 3836}, {"MUS201", 68, 1, 764},
              {"MUS202", 69, 1, 1276}, {"MUS203", 70, 1, 764},
              {"MUS204", 71, 1, 1532}, {"MUS205", 72, 1, 3068},
              {"MUS206", 73, 1, 1020}, {"MUS207", 74, 1, 2300}};
    case Kind::Unknown:
      break;
  }
  return {};
}

// The seed is set before the tracks, which draw on it, and the signature goes in last because
// AddStandardTrack would overwrite it.
Disk StandardDisk(Kind kind, uint32_t seed) {
  Disk disk;
  disk.seed = seed;
  for (int t = 0; t < StandardTracks; ++t) disk.AddStandardTrack(t);
  PlaceSignature(disk, kind);
  return disk;
}

std::set<int> UsedTracks(Kind kind) {
  std::set<int> used = {IdTrack};
  for (const CatalogueFile& file : CatalogueOf(kind)) {
    // MUS002 starts at sector 13 and takes (1532 + 4) / 256 = 6 sectors, so `last` is 18. As
    // sectors count from 1, (18 - 1) / 16 = 1 more track is used: 25 and 26.
    const int sectors = (file.size + 4 + SectorSize - 1) / SectorSize;
    const int last = file.sector + sectors - 1;
    for (int t = file.track; t <= file.track + (last - 1) / SectorsPerTrack;
         ++t)
      used.insert(t);
  }
  return used;
}

// UsedTracks includes the identification track for every kind, which PlaceSignature relies on. A
// track present here has the same bytes as in StandardDisk with the same kind and seed.
Disk CatalogueDisk(Kind kind, uint32_t seed) {
  Disk disk;
  disk.seed = seed;
  for (int t : UsedTracks(kind)) disk.AddStandardTrack(t);
  PlaceSignature(disk, kind);
  return disk;
}

// The bytes follow from the seed, the catalogue and SectorContents, so a change to any of these
// changes this image too.
std::vector<uint8_t> FixtureImage() {
  ImageBuilder image;
  image.AddDisk(CatalogueDisk(Kind::Scenario, 5));
  return image.Build();
}

// The reference points into the vector and may dangle after the next AddDisk, so finish with one
// disk before adding another.
Disk& ImageBuilder::AddDisk(Disk disk) {
  disks_.push_back(std::move(disk));
  return disks_.back();
}

std::vector<uint8_t> ImageBuilder::Build(
    std::vector<DiskLayout>* layout) const {
  std::vector<uint8_t> image;
  if (layout != nullptr) layout->clear();
  for (const Disk& disk : disks_) {
    DiskLayout where;
    where.start = image.size();
    std::vector<uint8_t> bytes(HeaderSize, 0);
    std::copy(disk.name.begin(), disk.name.end(), bytes.begin());
    bytes[0x1B] = disk.mediaType;
    std::vector<int> order = disk.trackOrder;
    // The map's keys come in ascending order. A given order must name only tracks that exist,
    // since at() throws for others, and a track it leaves out is not written.
    if (order.empty())
      for (const auto& entry : disk.tracks) order.push_back(entry.first);
    for (int track : order) {
      const std::vector<SectorRecord>& records = disk.tracks.at(track);
      // The offset is taken before the records are appended and counts from this disk's start, so
      // the first track gets 688. A track outside 0 to 163 is written without a table entry.
      if (track >= 0 && track < TrackCount)
        PutLE32(&bytes[0x20 + 4 * track], static_cast<int32_t>(bytes.size()));
      for (const SectorRecord& record : records) {
        where.records[track].push_back(where.start + bytes.size());
        uint8_t header[RecordHeaderSize] = {record.c, record.h, record.r,
                                            record.n};
        PutLE16(header + 4, record.sectorCount.value_or(
                                static_cast<uint16_t>(records.size())));
        PutLE16(header + 14, record.dataLength.value_or(
                                 static_cast<uint16_t>(record.data.size())));
        header[7] = record.deletedMark;
        header[8] = record.status;
        bytes.insert(bytes.end(), header, header + RecordHeaderSize);
        bytes.insert(bytes.end(), record.data.begin(), record.data.end());
      }
      const auto gap = disk.gapBehind.find(track);
      if (gap != disk.gapBehind.end())
        bytes.insert(bytes.end(), gap->second, 0xEE);
    }
    // Overrides come after the loop so that they win over the true offsets. Their track numbers
    // must lie within the table.
    for (const auto& [track, offset] : disk.trackOffsetOverrides)
      PutLE32(&bytes[0x20 + 4 * track], offset);
    PutLE32(&bytes[0x1C],
            disk.sizeField.value_or(static_cast<int32_t>(bytes.size())));
    // This runs after the overrides, so a non-zero override or size field is lowered by 16 as
    // well: give them as for the 688-byte header. The record starts in the layout move down with
    // the data.
    if (disk.olderHeader) {
      ToOlderHeader(bytes);
      for (auto& [track, starts] : where.records)
        for (size_t& start : starts) start -= HeaderSize - OlderHeaderSize;
    }
    where.size = bytes.size();
    image.insert(image.end(), bytes.begin(), bytes.end());
    if (layout != nullptr) layout->push_back(where);
  }
  return image;
}

// Only ever cuts: a size at or beyond the image's leaves it alone. The size field in the header
// keeps its old value.
void ShrinkSize(std::vector<uint8_t>& image, size_t size) {
  if (size < image.size()) image.resize(size);
}

void RunPastDiskEnd(Disk& disk, int track, size_t bytes) {
  SectorRecord& last = disk.tracks.at(track).back();
  // The length is fixed before the data shrinks, or Build would write the shorter one. Cutting 100
  // of 256 bytes leaves 156 with a length of 256. `bytes` must not exceed the data's size, as the
  // subtraction is unsigned.
  last.dataLength =
      last.dataLength.value_or(static_cast<uint16_t>(last.data.size()));
  last.data.resize(last.data.size() - bytes);
}

std::vector<uint8_t> OlderLayout(std::vector<uint8_t> image) {
  ToOlderHeader(image);
  return image;
}

bool WriteFile(const std::filesystem::path& path,
               const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the check has to follow it to catch a failed last
  // write.
  out.close();
  return !out.fail();
}

std::optional<std::vector<uint8_t>> ReadFile(
    const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // gives an empty vector, not nullopt.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace d88test
