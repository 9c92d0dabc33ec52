// The C interface over D88Image: a track's records, a sector by its ID,
// a record's data, a whole track and runs of sectors.
#include <cstdint>
#include <cstring>

#include "d88/c_handle.h"

using d88::Begin;
using d88::BeginRead;
using d88::Finish;
using d88::IdByte;
using d88::Room;
using d88::Select;
using d88::SelectTrack;

namespace {

// Caps a byte count at the largest int32_t, the type the reader's limits have. A 3 GiB buffer is
// offered as 2147483647 bytes, where a bare cast could turn negative.
int32_t Clamp(size_t count) {
  return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(count);
}

// The disk, track and index come from the caller, since the reader's record is not asked for them.
// `out` starts uninitialised, so a field added to d88_record must be assigned here too.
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
// error set when it names no disk or track of the image. Whether it lies
// inside that disk the read itself tells.
bool TakeRecord(d88_image* image, const d88_record* record,
                d88::TrackRecord* out) {
  // The null test must come first, as the others read the record. The offset is bounded before its
  // cast below, which could otherwise give a negative position.
  if (record == nullptr || record->index < 0 ||
      record->offset > static_cast<uint64_t>(INT64_MAX) ||
      !SelectTrack(image, record->disk, record->track))
    return Finish(image, D88_ERR_ARGUMENT, false);
  // Only length and offset are carried over, and d88_read_track fills the same two before it calls
  // RecordData. The record's ID fields play no part in finding its data.
  out->length = record->length;
  out->offset = static_cast<int64_t>(record->offset);
  return true;
}

// Called straight after ReadSector or ReadSectors, before any further lookup, so that the handle
// keeps the report of that very read.
void KeepReport(d88_image* image) {
  const d88::SectorReport& last = image->reader.LastReadReport();
  image->report.failed_track = last.failedTrack;
  image->report.failed_sector = last.failedSector;
  image->report.duplicate_track = last.duplicateTrack;
  image->report.duplicate_sector = last.duplicateSector;
}

}  // namespace

extern "C" {

// Returns how many records the track has, even when fewer fit: with `max` 4 and 9 records, 4 are
// written and 9 returned. The walk therefore goes on past `max`.
int d88_track_records(d88_image* image, int disk, int track,
                      d88_record* records, int max) {
  if (!Begin(image)) return 0;
  if (!Room(records, max)) return Finish(image, D88_ERR_ARGUMENT, 0);
  if (!SelectTrack(image, disk, track)) return 0;
  d88::D88Image& reader = image->reader;
  d88::RecordCursor cursor;
  reader.StartWalk(track, &cursor);
  d88::TrackRecord record;
  int count = 0;
  for (; reader.NextRecord(&cursor, &record); ++count)
    if (count < max) records[count] = CRecord(record, disk, track, count);
  return Finish(image, count > 0 ? D88_OK : D88_ERR_NO_SECTOR, count);
}

// Searches the tracks from 0 upwards and takes the first match, so the track reported can differ
// from what C and H suggest. N is not compared.
int d88_find_sector(d88_image* image, int disk, int c, int h, int r,
                    d88_record* out) {
  if (!Begin(image)) return 0;
  if (out == nullptr || !IdByte(c) || !IdByte(h) || !IdByte(r))
    return Finish(image, D88_ERR_ARGUMENT, 0);
  if (!Select(image, disk)) return 0;
  // The visitor captures nothing, so the wanted ID and the result travel through its context
  // pointer. An index of -1 means no match yet.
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
          // A mismatch asks for the next record. The match returns false to stop the walk, so a
          // later duplicate of the ID does not replace it.
          if (record.c != s->c || record.h != s->h || record.r != s->r)
            return true;
          s->found = record;
          s->index = index;
          return false;
        },
        &search);
    if (search.index >= 0) {
      *out = CRecord(search.found, disk, track, search.index);
      return Finish(image, D88_OK, 1);
    }
  }
  return Finish(image, D88_ERR_NO_SECTOR, 0);
}

size_t d88_read_sector(d88_image* image, int disk, int track, int c, int h,
                       int r, int n, void* dest, size_t max) {
  if (!BeginRead(image)) return 0;
  if ((dest == nullptr && max > 0) || !IdByte(c) || !IdByte(h) || !IdByte(r) ||
      !IdByte(n))
    return Finish(image, D88_ERR_ARGUMENT, size_t{0});
  if (!SelectTrack(image, disk, track)) return 0;
  d88::D88Image& reader = image->reader;
  const int32_t got = reader.ReadSector(
      track, c, h, r, n, static_cast<uint8_t*>(dest), Clamp(max));
  KeepReport(image);
  d88::TrackRecord found;
  // Zero bytes alone do not tell a missing sector from an empty one or from a `max` of 0. Only a
  // read that gave nothing and met no trouble pays for this second lookup.
  if (got == 0 && reader.Trouble() == d88::ReadTrouble::None &&
      !reader.FindRecord(track, c, h, r, n, &found))
    return Finish(image, D88_ERR_NO_SECTOR, size_t{0});
  return Finish(image, D88_OK, static_cast<size_t>(got));
}

size_t d88_read_record(d88_image* image, const d88_record* record, void* dest,
                       size_t max) {
  if (!BeginRead(image)) return 0;
  d88::TrackRecord asked;
  if (dest == nullptr && max > 0)
    return Finish(image, D88_ERR_ARGUMENT, size_t{0});
  if (!TakeRecord(image, record, &asked)) return 0;
  int32_t got = 0;
  // The copy below relies on `got` staying within the clamped limit passed here. A negative `got`
  // marks a record that is refused, and the test for a positive one keeps a null `dest` out of
  // memcpy.
  const uint8_t* data = image->reader.RecordData(asked, Clamp(max), &got);
  if (got < 0) return Finish(image, D88_ERR_ARGUMENT, size_t{0});
  if (got > 0) std::memcpy(dest, data, static_cast<size_t>(got));
  return Finish(image, D88_OK, static_cast<size_t>(got));
}

// Hands out the reader's own pointer without copying, so the caller must not free it.
const void* d88_record_data(d88_image* image, const d88_record* record,
                            size_t* length) {
  // Cleared before any check, so each failure after it leaves a length of 0 beside the null
  // pointer.
  if (length != nullptr) *length = 0;
  if (!BeginRead(image)) return nullptr;
  d88::TrackRecord asked;
  if (length == nullptr)
    return Finish(image, D88_ERR_ARGUMENT, static_cast<const void*>(nullptr));
  if (!TakeRecord(image, record, &asked)) return nullptr;
  int32_t got = 0;
  const uint8_t* data = image->reader.RecordData(asked, INT32_MAX, &got);
  if (got < 0)
    return Finish(image, D88_ERR_ARGUMENT, static_cast<const void*>(nullptr));
  *length = static_cast<size_t>(got);
  return Finish(image, D88_OK, static_cast<const void*>(data));
}

// Packs the records' data end to end in `dest`, with each listed record's size in `lengths`. The
// result is the track's full record count, as in d88_track_records.
int d88_read_track(d88_image* image, int disk, int track, d88_record* records,
                   size_t* lengths, int max, void* dest, size_t size) {
  if (!BeginRead(image)) return 0;
  if (!Room(records, max) || !Room(lengths, max) ||
      (dest == nullptr && size > 0))
    return Finish(image, D88_ERR_ARGUMENT, 0);
  const int count = d88_track_records(image, disk, track, records, max);
  if (count == 0) return 0;
  // The listing has set its own result on the handle; it is kept here to be reported again once
  // the data is copied.
  const int error = image->error;
  const int listed = count < max ? count : max;
  uint8_t* to = static_cast<uint8_t*>(dest);
  size_t used = 0;
  bool room = true;
  for (int i = 0; i < listed; ++i) {
    lengths[i] = 0;
    // After the first record that does not fit, the rest get length 0 even if a smaller one would
    // fit, so `dest` holds an unbroken run from the first record. With 600 bytes and three records
    // of 256, the lengths are 256, 256 and 0.
    if (!room) continue;
    d88::TrackRecord record;
    record.length = records[i].length;
    record.offset = static_cast<int64_t>(records[i].offset);
    int32_t got = 0;
    const uint8_t* data = image->reader.RecordData(record, INT32_MAX, &got);
    // `used` never exceeds `size`, so the subtraction cannot wrap. A negative `got` becomes a huge
    // size_t and counts as not fitting.
    if (static_cast<size_t>(got) > size - used) {
      room = false;
      continue;
    }
    if (got > 0) std::memcpy(to + used, data, static_cast<size_t>(got));
    lengths[i] = static_cast<size_t>(got);
    used += static_cast<size_t>(got);
  }
  return Finish(image, room ? error : D88_ERR_ARGUMENT, count);
}

size_t d88_read_sectors(d88_image* image, int disk, int track, int c, int h,
                        int r, int n, int first, int last, void* dest,
                        size_t total) {
  if (!BeginRead(image)) return 0;
  if ((dest == nullptr && total > 0) || !IdByte(c) || !IdByte(h) ||
      !IdByte(r) || !IdByte(n))
    return Finish(image, D88_ERR_ARGUMENT, size_t{0});
  if (!SelectTrack(image, disk, track)) return 0;
  // The range is reader state that ReadSectors depends on, so it is set first; it stays in the
  // reader after this call.
  image->reader.SetSectorRange(first, last);
  const int32_t asked = Clamp(total);
  const int32_t got = image->reader.ReadSectors(
      track, c, h, r, n, static_cast<uint8_t*>(dest), asked);
  KeepReport(image);
  // A short run is an error, yet its bytes still count: 3072 of 4096 asked returns 3072 with
  // D88_ERR_NO_SECTOR. The shortfall is measured against the clamped size, not `total`.
  return Finish(image, got < asked ? D88_ERR_NO_SECTOR : D88_OK,
                static_cast<size_t>(got > 0 ? got : 0));
}

}  // extern "C"
