// The C interface over D88Image: one reader per handle, the disk asked for
// selected before each call that names one, and the reason of every failed
// call left on the handle.
#include <cerrno>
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
  // The calls that take a const handle set these too.
  mutable int error = D88_OK;
  d88_report report = {-1, -1, -1, -1};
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

// Starts a call on `image`: clears its error and what its reads met.
// False for a NULL image.
bool Begin(const d88_image* image) {
  if (image == nullptr) return false;
  image->error = D88_OK;
  const_cast<d88_image*>(image)->reader.ClearTrouble();
  return true;
}

// Starts a read call: Begin, and the report of the latest read cleared.
bool BeginRead(d88_image* image) {
  if (!Begin(image)) return false;
  image->report = {-1, -1, -1, -1};
  return true;
}

// Ends a call with `code`, unless its reads met a failure or a cut file,
// which say more.
template <typename T>
T Fail(const d88_image* image, int code, T result) {
  switch (image->reader.Trouble()) {
    case d88::ReadTrouble::Failed:
      code = D88_ERR_IO;
      break;
    case d88::ReadTrouble::Cut:
      code = D88_ERR_TRUNCATED;
      break;
    case d88::ReadTrouble::None:
      break;
  }
  image->error = code;
  return result;
}

bool IdByte(int value) { return value >= 0 && value <= 0xFF; }

// A buffer of `max` elements: NULL only with a `max` of 0.
bool Room(const void* buffer, long long max) {
  return max >= 0 && (buffer != nullptr || max == 0);
}

// Makes `disk` the reader's selected disk; false with the error set.
bool Select(const d88_image* image, int disk) {
  d88::D88Image& reader = const_cast<d88_image*>(image)->reader;
  if (disk < 0 || disk >= reader.DiskCount())
    return Fail(image, D88_ERR_ARGUMENT, false);
  if (reader.CurrentDisk() == disk || reader.SelectDisk(disk)) return true;
  return Fail(image, D88_ERR_IO, false);
}

bool SelectTrack(const d88_image* image, int disk, int track) {
  if (!Select(image, disk)) return false;
  if (track < 0 || track >= d88::MaxTracks)
    return Fail(image, D88_ERR_ARGUMENT, false);
  return true;
}

int32_t Clamp(size_t count) {
  return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(count);
}

d88_record CRecord(const d88::TrackRecord& record, int disk, int track,
                   int index) {
  d88_record out;
  out.c = record.c;
  out.h = record.h;
  out.r = record.r;
  out.n = record.n;
  out.count = record.count;
  out.density = record.density;
  out.deleted = record.deleted;
  out.status = record.status;
  out.reserved = 0;
  out.length = record.length;
  out.index = index;
  out.offset = static_cast<uint64_t>(record.offset);
  out.disk = disk;
  out.track = track;
  return out;
}

// The reader's record for `record`, on its disk, selected; false with the
// error set when it names no place of the image.
bool TakeRecord(d88_image* image, const d88_record* record,
                d88::TrackRecord* out) {
  if (record == nullptr || record->index < 0 ||
      record->offset > static_cast<uint64_t>(INT64_MAX) ||
      !SelectTrack(image, record->disk, record->track))
    return Fail(image, D88_ERR_ARGUMENT, false);
  out->length = record->length;
  out->offset = static_cast<int64_t>(record->offset);
  int64_t start = 0;
  int64_t length = 0;
  if (!image->reader.RecordSpan(*out, &start, &length))
    return Fail(image, D88_ERR_ARGUMENT, false);
  return true;
}

void KeepReport(d88_image* image) {
  const d88::SectorReport& last = image->reader.LastReadReport();
  image->report.failed_track = last.failedTrack;
  image->report.failed_sector = last.failedSector;
  image->report.duplicate_track = last.duplicateTrack;
  image->report.duplicate_sector = last.duplicateSector;
}

}  // namespace

extern "C" {

const char* d88_version(void) { return D88_VERSION_STRING; }

unsigned d88_version_number(void) { return D88_VERSION_NUMBER; }

int d88_error(const d88_image* image) {
  return image != nullptr ? image->error : D88_ERR_ARGUMENT;
}

const char* d88_error_text(int code) {
  switch (code) {
    case D88_OK:
      return "no error";
    case D88_ERR_ARGUMENT:
      return "invalid argument";
    case D88_ERR_NO_SECTOR:
      return "no such sector";
    case D88_ERR_IO:
      return "read error";
    case D88_ERR_TRUNCATED:
      return "the file ends inside what was read";
    case D88_ERR_MEMORY:
      return "out of memory";
  }
  return "unknown error";
}

d88_image* d88_open(const char* path) {
  if (path == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  static_assert(sizeof(d88::PathChar) <= 2, "a path character is small");
  d88::PathChar native[MaxPath];
  if (!platform::PathFromUtf8(path, native, MaxPath)) {
    errno = std::strlen(path) >= MaxPath ? ENAMETOOLONG : EINVAL;
    return nullptr;
  }
  d88_image* image = NewImage();
  if (image == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  if (!image->reader.Open(native)) {
    const int why = errno;
    d88_close(image);
    errno = why;
    return nullptr;
  }
  image->reader.SetReadAhead(FileReadAhead);
  return image;
}

d88_image* d88_open_memory(const void* bytes, size_t size) {
  if (bytes == nullptr && size > 0) {
    errno = EINVAL;
    return nullptr;
  }
  d88_image* image = NewImage();
  if (image == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  image->memory = d88::MemorySource(static_cast<const uint8_t*>(bytes), size);
  image->reader.Open(image->memory);
  return image;
}

void d88_close(d88_image* image) {
  if (image == nullptr) return;
  image->~d88_image();
  std::free(image);
}

int d88_disk_count(const d88_image* image) {
  return Begin(image) ? image->reader.DiskCount() : 0;
}

int d88_more_disks(const d88_image* image) {
  return Begin(image) && image->reader.MoreDisks() ? 1 : 0;
}

int d88_get_disk(const d88_image* image, int disk, d88_disk_info* info) {
  if (!Begin(image)) return 0;
  d88::D88Image& reader = const_cast<d88_image*>(image)->reader;
  if (info == nullptr || disk < 0 || disk >= reader.DiskCount())
    return Fail(image, D88_ERR_ARGUMENT, 0);
  d88::DiskInfo found;
  // Reading a header moves only the stream's position, which every read
  // sets anew.
  if (!reader.GetDisk(disk, &found)) return Fail(image, D88_ERR_IO, 0);
  static_assert(sizeof info->name == sizeof found.name, "one name size");
  std::memcpy(info->name, found.name, sizeof info->name);
  info->media = found.media;
  info->write_protected = found.writeProtected ? 1 : 0;
  info->offset = static_cast<uint64_t>(found.offset);
  info->size = static_cast<uint32_t>(found.size);
  info->header_size = static_cast<uint32_t>(found.headerSize);
  return 1;
}

int d88_disk_header(const d88_image* image, int disk, uint8_t header[688]) {
  if (!Begin(image)) return 0;
  d88::D88Image& reader = const_cast<d88_image*>(image)->reader;
  if (header == nullptr || disk < 0 || disk >= reader.DiskCount())
    return Fail(image, D88_ERR_ARGUMENT, 0);
  return reader.ReadDiskHeader(disk, header) ? 1 : Fail(image, D88_ERR_IO, 0);
}

uint32_t d88_track_offset(const d88_image* image, int disk, int track) {
  if (!Begin(image) || !SelectTrack(image, disk, track)) return 0;
  return static_cast<uint32_t>(image->reader.TrackOffset(track));
}

int d88_track_records(d88_image* image, int disk, int track,
                      d88_record* records, int max) {
  if (!Begin(image)) return 0;
  if (!Room(records, max)) return Fail(image, D88_ERR_ARGUMENT, 0);
  if (!SelectTrack(image, disk, track)) return 0;
  struct Into {
    d88_record* records;
    int max, disk, track;
  } into = {records, max, disk, track};
  const int count = image->reader.VisitTrackRecords(
      track,
      [](const d88::TrackRecord& record, int32_t index, void* context) {
        Into* to = static_cast<Into*>(context);
        if (index < to->max)
          to->records[index] = CRecord(record, to->disk, to->track, index);
        return true;
      },
      &into);
  return Fail(image, count > 0 ? D88_OK : D88_ERR_NO_SECTOR, count);
}

int d88_find_sector(d88_image* image, int disk, int c, int h, int r,
                    d88_record* out) {
  if (!Begin(image)) return 0;
  if (out == nullptr || !IdByte(c) || !IdByte(h) || !IdByte(r))
    return Fail(image, D88_ERR_ARGUMENT, 0);
  if (!Select(image, disk)) return 0;
  struct Search {
    int c, h, r;
    d88::TrackRecord found;
    int32_t index = -1;
  } search;
  search.c = c;
  search.h = h;
  search.r = r;
  for (int track = 0; track < d88::MaxTracks; ++track) {
    image->reader.VisitTrackRecords(
        track,
        [](const d88::TrackRecord& record, int32_t index, void* context) {
          Search* s = static_cast<Search*>(context);
          if (record.c != s->c || record.h != s->h || record.r != s->r)
            return true;
          s->found = record;
          s->index = index;
          return false;
        },
        &search);
    if (search.index >= 0) {
      *out = CRecord(search.found, disk, track, search.index);
      return Fail(image, D88_OK, 1);
    }
  }
  return Fail(image, D88_ERR_NO_SECTOR, 0);
}

size_t d88_read_sector(d88_image* image, int disk, int track, int c, int h,
                       int r, int n, void* dest, size_t max) {
  if (!BeginRead(image)) return 0;
  if ((dest == nullptr && max > 0) || !IdByte(c) || !IdByte(h) ||
      !IdByte(r) || !IdByte(n))
    return Fail(image, D88_ERR_ARGUMENT, size_t{0});
  if (!SelectTrack(image, disk, track)) return 0;
  d88::D88Image& reader = image->reader;
  const int32_t got = reader.ReadSector(track, c, h, r, n,
                                        static_cast<uint8_t*>(dest), Clamp(max));
  KeepReport(image);
  d88::TrackRecord found;
  if (got == 0 && reader.Trouble() == d88::ReadTrouble::None &&
      !reader.FindRecord(track, c, h, r, n, &found))
    return Fail(image, D88_ERR_NO_SECTOR, size_t{0});
  return Fail(image, D88_OK, static_cast<size_t>(got));
}

size_t d88_read_record(d88_image* image, const d88_record* record, void* dest,
                       size_t max) {
  if (!BeginRead(image)) return 0;
  d88::TrackRecord asked;
  if (dest == nullptr && max > 0) return Fail(image, D88_ERR_ARGUMENT, size_t{0});
  if (!TakeRecord(image, record, &asked)) return 0;
  const int32_t got =
      max > 0 ? image->reader.ReadRecord(asked, static_cast<uint8_t*>(dest),
                                         Clamp(max))
              : 0;
  return Fail(image, D88_OK, static_cast<size_t>(got));
}

const void* d88_record_data(d88_image* image, const d88_record* record,
                            size_t* length) {
  if (length != nullptr) *length = 0;
  if (!BeginRead(image)) return nullptr;
  d88::TrackRecord asked;
  if (length == nullptr)
    return Fail(image, D88_ERR_ARGUMENT, static_cast<const void*>(nullptr));
  if (!TakeRecord(image, record, &asked)) return nullptr;
  int32_t got = 0;
  const uint8_t* data = image->reader.RecordData(asked, &got);
  *length = static_cast<size_t>(got);
  return Fail(image, D88_OK, static_cast<const void*>(data));
}

int d88_read_track(d88_image* image, int disk, int track, d88_record* records,
                   size_t* lengths, int max, void* dest, size_t size) {
  if (!BeginRead(image)) return 0;
  if (!Room(records, max) || !Room(lengths, max) ||
      (dest == nullptr && size > 0))
    return Fail(image, D88_ERR_ARGUMENT, 0);
  const int count = d88_track_records(image, disk, track, records, max);
  if (count == 0) return 0;
  const int error = image->error;
  const int listed = count < max ? count : max;
  uint8_t* to = static_cast<uint8_t*>(dest);
  size_t used = 0;
  bool room = true;
  for (int i = 0; i < listed; ++i) {
    lengths[i] = 0;
    if (!room) continue;
    d88::TrackRecord record;
    record.length = records[i].length;
    record.offset = static_cast<int64_t>(records[i].offset);
    int32_t got = 0;
    const uint8_t* data = image->reader.RecordData(record, &got);
    if (static_cast<size_t>(got) > size - used) {
      room = false;
      continue;
    }
    if (got > 0) std::memcpy(to + used, data, static_cast<size_t>(got));
    lengths[i] = static_cast<size_t>(got);
    used += static_cast<size_t>(got);
  }
  return Fail(image, room ? error : D88_ERR_ARGUMENT, count);
}

size_t d88_read_sectors(d88_image* image, int disk, int track, int c, int h,
                        int r, int n, int first, int last, void* dest,
                        size_t total) {
  if (!BeginRead(image)) return 0;
  if ((dest == nullptr && total > 0) || !IdByte(c) || !IdByte(h) ||
      !IdByte(r) || !IdByte(n))
    return Fail(image, D88_ERR_ARGUMENT, size_t{0});
  if (!SelectTrack(image, disk, track)) return 0;
  image->reader.SetSectorRange(first, last);
  const int32_t asked = Clamp(total);
  const int32_t got = image->reader.ReadSectors(
      track, c, h, r, n, static_cast<uint8_t*>(dest), asked);
  KeepReport(image);
  return Fail(image, got < asked ? D88_ERR_NO_SECTOR : D88_OK,
              static_cast<size_t>(got > 0 ? got : 0));
}

int d88_last_report(const d88_image* image, d88_report* report) {
  if (!Begin(image)) return 0;
  if (report == nullptr) return Fail(image, D88_ERR_ARGUMENT, 0);
  *report = image->report;
  return 1;
}

int d88_read_failed(const d88_image* image) {
  return Begin(image) && image->reader.ReadFailed() ? 1 : 0;
}

int d88_truncated(const d88_image* image) {
  return Begin(image) && image->reader.Truncated() ? 1 : 0;
}

int d88_check(d88_image* image, d88_finding* findings, int max) {
  if (!Begin(image)) return 0;
  if (!Room(findings, max)) return Fail(image, D88_ERR_ARGUMENT, 0);
  struct Into {
    d88_finding* findings;
    int max;
  } into = {findings, max};
  const int count = d88::CheckImage(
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
  // A cut file is what the findings tell of; a failed read is an error.
  const bool failed = image->reader.Trouble() == d88::ReadTrouble::Failed;
  image->reader.ClearTrouble();
  return Fail(image, failed ? D88_ERR_IO : D88_OK, count);
}

const char* d88_finding_text(int kind) {
  return d88::FindingText(static_cast<d88::FindingKind>(kind));
}

}  // extern "C"
