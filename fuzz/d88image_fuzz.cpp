// libFuzzer target: takes any bytes as an image file and drives the reader
// through everything the tool does with one, plus the operations the tool
// does not call, checking the reader's promises. Writes no output files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "d88/d88_image.h"
#include "tool/catalogue.h"
#include "tool/disk_walk.h"
#include "tool/extraction.h"
#include "tool/tool_state.h"

using namespace tool;

namespace {

void Check(bool promise) {
  if (!promise) __builtin_trap();
}

// One file per process, so that parallel jobs do not share it.
const std::string& ImagePath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() /
       ("d88image_fuzz-" + std::to_string(getpid()) + ".d88"))
          .string();
  return path;
}

bool WriteImage(const uint8_t* data, size_t size) {
  std::FILE* out = std::fopen(ImagePath().c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, out) == size;
  return std::fclose(out) == 0 && written;
}

// Whether sector `r` of `track` is one of the first `count` sectors of the
// run that starts at sector `sector` of `start`, with sectors 1 to 16.
bool InRun(int32_t start, int32_t sector, int32_t count, int32_t track,
           int32_t r) {
  for (int32_t i = 0; i < count; ++i) {
    if (start == track && sector == r) return true;
    if (sector == 16) {
      ++start;
      sector = 1;
    } else {
      ++sector;
    }
  }
  return false;
}

// Reads a run as CutFile does, without writing it.
void ReadRun(const FileEntry& entry) {
  const int32_t total = 4 + entry.size;
  const int32_t got =
      Image.ReadSectors(entry.track, entry.track >> 1, entry.track & 1,
                        entry.sector, 1, TransferBuffer, total);
  // Whole 256-byte sectors, or all that was asked.
  Check(got == total || (got >= 0 && got < total && got % 256 == 0));
  // What the report names is a sector that the read delivered.
  const int32_t delivered = (got + 255) / 256;
  const d88::SectorReport& report = Image.LastReadReport();
  Check(!report.Failed() || InRun(entry.track, entry.sector, delivered,
                                  report.failedTrack, report.failedSector));
  Check(!report.Duplicated() ||
        InRun(entry.track, entry.sector, delivered, report.duplicateTrack,
              report.duplicateSector));
}

void ReadTable(const FileEntry* table) {
  for (int32_t j = 0; table[j].size != 0; ++j) ReadRun(table[j]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteImage(data, size)) return 0;
  const bool opened = Image.Open(ImagePath().c_str());
  // The open stream keeps the file readable (POSIX); nothing stays behind.
  std::remove(ImagePath().c_str());
  if (!opened) return 0;
  const int32_t diskCount = Image.DiskCount();
  Check(diskCount >= 0 && diskCount <= d88::MaxDisks);

  for (int32_t i = 0; i < diskCount; ++i) {
    Check(Image.SelectDisk(i));
    Check(Image.CurrentDisk() == i);
    Check(std::strlen(Image.DiskName()) <= 16);
    Check(Image.MediaType() >= 0 && Image.MediaType() <= 255);
    Image.SetSectorRange(FirstSector, LastSector);

    const int32_t id =
        Image.ReadSectors(IdTrack, IdCylinder, IdHead, IdSector, IdSizeCode,
                          TransferBuffer, IdSectorSize);
    Check(id == 0 || id == IdSectorSize);
    DiskKind kind;
    if (id == IdSectorSize) RecognizeDisk(TransferBuffer, &kind);
    // Every catalogued run, whatever the disk's kind.
    ReadRun(DriverFile);
    ReadTable(SystemFileTable);
    ReadTable(ScenarioFileTable);
    ReadTable(CampaignFileTable);

    for (int32_t track : {0, 1, 7, 25, 75, 163}) {
      for (int32_t max : {0, 1, 3, 16, 255}) {
        Check(Image.ReadSector(track, track >> 1, track & 1, 1, 1,
                               TransferBuffer, max) <= max);
        const int32_t ids = Image.ReadTrackIds(track, TransferBuffer, max);
        Check(ids >= 0 && ids <= max && ids % 4 == 0);
      }
    }
  }
  // A file that holds what it holds never fails a read, however it ends.
  Check(!Image.ReadFailed());
  Check(!Image.SelectDisk(diskCount));
  Check(Image.CurrentDisk() == -1 && Image.DiskName()[0] == '\0');
  Image.Open(nullptr);
  return 0;
}
