// Builds D88 images in memory for the tests, the demo, the benchmark and the
// fuzzer's corpus, and damages them with small named helpers. The layout is
// written out here on its own, not taken from the reader, so that a wrong
// constant in the reader cannot hide behind the same one in its tests.
#ifndef TESTS_SUPPORT_IMAGE_BUILDER_H_
#define TESTS_SUPPORT_IMAGE_BUILDER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace d88test {

constexpr size_t HeaderSize = 688;
constexpr size_t RecordHeaderSize = 16;
constexpr int TrackCount = 164;
constexpr int StandardTracks = 80;  // tracks 0 to 79 on a standard disk
constexpr int SectorsPerTrack = 16;
constexpr int SectorSize = 256;

struct SectorRecord {
  uint8_t c = 0, h = 0, r = 0, n = 1;
  uint8_t deletedMark = 0;  // header byte 7: 0x10 for deleted data
  uint8_t status = 0;       // header byte 8: what the dumper recorded
  std::vector<uint8_t> data;
  // Written in the record's header instead of the true values when set.
  std::optional<uint16_t> sectorCount;  // default: the track's record count
  std::optional<uint16_t> dataLength;   // default: data.size()
};

// One disk: its header fields and its tracks, each a list of records in
// file order. Tracks are laid out in index order behind the header, where
// `trackOrder` names no other.
struct Disk {
  std::array<uint8_t, 16> name{};
  uint8_t mediaType = 0;
  std::map<int, std::vector<SectorRecord>> tracks;
  std::optional<int32_t> sizeField;             // default: the disk's size
  std::map<int, int32_t> trackOffsetOverrides;  // track table entries
  // Layouts other than the canonical one, which the header's fields and
  // table follow.
  std::vector<int> trackOrder;      // the tracks in file order, each once
  std::map<int, size_t> gapBehind;  // bytes of 0xEE behind a track's records
  // The older layout's 672-byte header, without the table's entries for
  // tracks 160 to 163.
  bool olderHeader = false;

  void SetName(const std::string& text);
  // Adds sectors 1 to 16 of 256 bytes to `track` (cylinder track / 2, head
  // track % 2, N = 1), filled with bytes that differ for every sector.
  void AddStandardTrack(int track);
  // The record of sector r of `track` with N = 1; nullptr if none.
  SectorRecord* Find(int track, int r);
  const SectorRecord* Find(int track, int r) const;
  void RemoveSector(int track, int r);
  // The bytes a run of `total` bytes from (track, r) reads: whole 256-byte
  // sectors, 1 to 16 per track, the last one only in part.
  std::vector<uint8_t> RunBytes(int track, int r, int total) const;

  uint32_t seed = 1;  // varies the generated sector contents
};

enum class Kind { Unknown, System, Scenario, Campaign };

// A disk of `kind` with tracks 0 to 79 of 16 sectors of 256 bytes, its
// identification sector (track 75, sector 1) starting with the kind's
// signature. `seed` varies the contents.
Disk StandardDisk(Kind kind, uint32_t seed = 1);
// The same, but with only the tracks that the kind's files and the
// identification sector use: a small image for the fuzzer's corpus.
Disk CatalogueDisk(Kind kind, uint32_t seed = 1);

// The image inside the LZH fixtures of the tests: a scenario disk with only
// the tracks that its files and its identification use, seed 5.
std::vector<uint8_t> FixtureImage();

// Where the parts of a built image lie, as offsets from the file's start.
struct DiskLayout {
  size_t start = 0;
  size_t size = 0;
  std::map<int, std::vector<size_t>> records;  // record starts per track
};

class ImageBuilder {
 public:
  Disk& AddDisk(Disk disk);
  Disk& disk(size_t index) { return disks_.at(index); }
  // The image file: every disk back to back. Fills `layout` when given.
  std::vector<uint8_t> Build(std::vector<DiskLayout>* layout = nullptr) const;

 private:
  std::vector<Disk> disks_;
};

// Damage to a built image.
void ShrinkSize(std::vector<uint8_t>& image, size_t size);

// Damage to a disk before it is built: the last record of `track`, the
// disk's last, loses the last `bytes` of its data but not from its length
// field, which then reaches that far past the disk's end.
void RunPastDiskEnd(Disk& disk, int track, size_t bytes);

// The one-disk image `image` (688-byte header) in the older layout: its
// header cut to 672 bytes, every track offset and the size 16 less.
std::vector<uint8_t> OlderLayout(std::vector<uint8_t> image);

// Writes `bytes` to `path`; false on any failure.
bool WriteFile(const std::filesystem::path& path,
               const std::vector<uint8_t>& bytes);
// The contents of `path`; nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path);

// The catalogue as the tests know it: every file of a kind with its run.
struct CatalogueFile {
  std::string name;
  int track;
  int sector;
  int size;  // data bytes, behind the 4-byte header
};
std::vector<CatalogueFile> CatalogueOf(Kind kind);
// The tracks a run of the tool reads on a disk of `kind`: those of its files'
// runs and the identification track.
std::set<int> UsedTracks(Kind kind);

}  // namespace d88test

#endif  // TESTS_SUPPORT_IMAGE_BUILDER_H_
