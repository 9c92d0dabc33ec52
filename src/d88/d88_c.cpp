// The C interface over D88Image: one reader per handle, the disk asked for
// selected before each call that names one.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "d88/d88.h"
#include "d88/d88_image.h"
#include "d88/image_check.h"
#include "d88/memory_source.h"
#include "platform/file.h"

struct d88_image {
  d88::D88Image reader;
  d88::MemorySource memory{nullptr, 0};
};

namespace {

// The longest path d88_open takes, in the system's characters.
constexpr size_t MaxPath = 4096;
// A program over the library lists and reads whole images: a file is read
// this much at a time rather than a track at a time.
constexpr int32_t FileReadAhead = 256 * 1024;

d88_image* NewImage() {
  // malloc and placement new: the library needs the C library alone.
  void* place = std::malloc(sizeof(d88_image));
  return place != nullptr ? new (place) d88_image() : nullptr;
}

bool Select(d88_image* image, int disk) {
  if (image == nullptr || disk < 0 || disk >= image->reader.DiskCount())
    return false;
  return image->reader.CurrentDisk() == disk || image->reader.SelectDisk(disk);
}

int32_t Clamp(size_t count) {
  return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(count);
}

d88_record CRecord(const d88::TrackRecord& record) {
  d88_record out;
  out.c = record.c;
  out.h = record.h;
  out.r = record.r;
  out.n = record.n;
  out.count = record.count;
  out.density = record.density;
  out.deleted = record.deleted;
  out.status = record.status;
  out.length = record.length;
  out.offset = static_cast<uint64_t>(record.offset);
  return out;
}

}  // namespace

extern "C" {

d88_image* d88_open(const char* path) {
  if (path == nullptr) return nullptr;
  static_assert(sizeof(d88::PathChar) <= 2, "a path character is small");
  d88::PathChar native[MaxPath];
  if (!platform::PathFromUtf8(path, native, MaxPath)) return nullptr;
  d88_image* image = NewImage();
  if (image != nullptr && !image->reader.Open(native)) {
    d88_close(image);
    return nullptr;
  }
  if (image != nullptr) image->reader.SetReadAhead(FileReadAhead);
  return image;
}

d88_image* d88_open_memory(const void* bytes, size_t size) {
  if (bytes == nullptr && size > 0) return nullptr;
  d88_image* image = NewImage();
  if (image == nullptr) return nullptr;
  image->memory = d88::MemorySource(static_cast<const uint8_t*>(bytes), size);
  image->reader.Open(image->memory);
  return image;
}

void d88_close(d88_image* image) {
  if (image == nullptr) return;
  image->~d88_image();
  std::free(image);
}

const char* d88_version(void) { return D88_VERSION_STRING; }

int d88_disk_count(const d88_image* image) {
  return image != nullptr ? image->reader.DiskCount() : 0;
}

int d88_more_disks(const d88_image* image) {
  return image != nullptr && image->reader.MoreDisks() ? 1 : 0;
}

int d88_get_disk(const d88_image* image, int disk, d88_disk_info* info) {
  if (image == nullptr || info == nullptr) return 0;
  d88::DiskInfo found;
  // Reading a header moves only the stream's position, which every read
  // sets anew.
  if (!const_cast<d88::D88Image&>(image->reader).GetDisk(disk, &found))
    return 0;
  static_assert(sizeof info->name == sizeof found.name, "one name size");
  std::memcpy(info->name, found.name, sizeof info->name);
  info->media = found.media;
  info->write_protected = found.writeProtected ? 1 : 0;
  info->offset = static_cast<uint64_t>(found.offset);
  info->size = static_cast<uint32_t>(found.size);
  return 1;
}

int d88_track_records(d88_image* image, int disk, int track,
                      d88_record* records, int max) {
  if (!Select(image, disk)) return 0;
  struct Into {
    d88_record* records;
    int max;
  } into = {records, records != nullptr ? max : 0};
  return image->reader.VisitTrackRecords(
      track,
      [](const d88::TrackRecord& record, int32_t index, void* context) {
        Into* to = static_cast<Into*>(context);
        if (index < to->max) to->records[index] = CRecord(record);
        return true;
      },
      &into);
}

size_t d88_read_sector(d88_image* image, int disk, int track, int c, int h,
                       int r, int n, void* dest, size_t max) {
  if (dest == nullptr || !Select(image, disk)) return 0;
  const int32_t got = image->reader.ReadSector(
      track, c, h, r, n, static_cast<uint8_t*>(dest), Clamp(max));
  return got > 0 ? static_cast<size_t>(got) : 0;
}

size_t d88_read_record(d88_image* image, const d88_record* record, void* dest,
                       size_t max) {
  if (image == nullptr || record == nullptr || dest == nullptr ||
      record->offset > static_cast<uint64_t>(INT64_MAX))
    return 0;
  const int64_t offset = static_cast<int64_t>(record->offset);
  if (!Select(image, image->reader.DiskHolding(offset))) return 0;
  d88::TrackRecord asked;
  asked.length = record->length;
  asked.offset = offset;
  const int32_t got =
      image->reader.ReadRecord(asked, static_cast<uint8_t*>(dest), Clamp(max));
  return got > 0 ? static_cast<size_t>(got) : 0;
}

size_t d88_read_sectors(d88_image* image, int disk, int track, int c, int h,
                        int r, int n, int first, int last, void* dest,
                        size_t total) {
  if (dest == nullptr || !Select(image, disk)) return 0;
  image->reader.SetSectorRange(first, last);
  const int32_t got = image->reader.ReadSectors(
      track, c, h, r, n, static_cast<uint8_t*>(dest), Clamp(total));
  return got > 0 ? static_cast<size_t>(got) : 0;
}

int d88_last_report(const d88_image* image, d88_report* report) {
  if (image == nullptr || report == nullptr) return 0;
  const d88::SectorReport& last = image->reader.LastReadReport();
  report->failed_track = last.failedTrack;
  report->failed_sector = last.failedSector;
  report->duplicate_track = last.duplicateTrack;
  report->duplicate_sector = last.duplicateSector;
  return 1;
}

int d88_read_failed(const d88_image* image) {
  return image != nullptr && image->reader.ReadFailed() ? 1 : 0;
}

int d88_truncated(const d88_image* image) {
  return image != nullptr && image->reader.Truncated() ? 1 : 0;
}

int d88_check(d88_image* image, d88_finding* findings, int max) {
  if (image == nullptr) return 0;
  struct Into {
    d88_finding* findings;
    int max;
  } into = {findings, findings != nullptr ? max : 0};
  return d88::CheckImage(
      image->reader,
      [](const d88::Finding& finding, int32_t index, void* context) {
        Into* to = static_cast<Into*>(context);
        if (index >= to->max) return;
        d88_finding& out = to->findings[index];
        out.kind = static_cast<int>(finding.kind);
        out.disk = finding.disk;
        out.track = finding.track;
        out.record = finding.record;
        out.offset = static_cast<uint64_t>(finding.offset);
        out.value = finding.value;
      },
      &into);
}

const char* d88_finding_text(int kind) {
  return d88::FindingText(static_cast<d88::FindingKind>(kind));
}

}  // extern "C"
