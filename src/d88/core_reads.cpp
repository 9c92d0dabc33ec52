// The core's reads: a track's records, a sector by its ID, a record's data,
// a whole track and runs of sectors.
#include <cstring>

#include "d88/core.h"

namespace d88 {

namespace {

// Sizes come in as size_t, but the reader counts in int32_t: a larger one is cut to 2147483647,
// where a plain cast of 0x80000000 would turn negative.
int32_t Clamp(size_t count) {
  return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(count);
}

}  // namespace

// Both sector reads call this straight after the reader's own read, so that the report kept is
// that read's.
void Core::KeepReport() {
  const SectorReport& last = reader.LastReadReport();
  report.failed_track = last.failedTrack;
  report.failed_sector = last.failedSector;
  report.duplicate_track = last.duplicateTrack;
  report.duplicate_sector = last.duplicateSector;
}

Error Core::TrackRecords(int disk, int track, d88_record* records, int max,
                         int* count) {
  Begin();
  *count = 0;
  const Error selected = SelectTrack(disk, track);
  if (selected != Error::Ok) return selected;
  RecordCursor cursor;
  reader.StartWalk(track, &cursor);
  TrackRecord record;
  int listed = 0;
  // The walk goes on past `max` to count the whole track: with 16 records and a max of 10, ten are
  // written and `count` is 16. A max of 0 leaves `records` untouched.
  for (; reader.NextRecord(&cursor, &record); ++listed)
    if (listed < max)
      records[listed] = PublicRecord(record, disk, track, listed);
  *count = listed;
  return Done(listed > 0 ? Error::Ok : Error::NoSector);
}

// Takes the first match in track order, then record order. The size code n is not compared, and
// `out` is written only on a match.
Error Core::FindSector(int disk, int c, int h, int r, d88_record* out) {
  Begin();
  const Error selected = Select(disk);
  if (selected != Error::Ok) return selected;
  struct Search {
    int c, h, r;
    TrackRecord found;
    int32_t index = -1;
  } search;
  search.c = c;
  search.h = h;
  search.r = r;
  for (int track = 0; track < MaxTracks; ++track) {
    reader.VisitTrackRecords(
        track,
        [](const TrackRecord& record, int32_t index, void* context) {
          Search* s = static_cast<Search*>(context);
          if (record.c != s->c || record.h != s->h || record.r != s->r)
            return true;
          s->found = record;
          s->index = index;
          return false;
        },
        &search);
    if (search.index >= 0) {
      *out = PublicRecord(search.found, disk, track, search.index);
      return Done(Error::Ok);
    }
  }
  return Done(Error::NoSector);
}

Error Core::ReadSector(int disk, int track, int c, int h, int r, int n,
                       uint8_t* dest, size_t max, size_t* got) {
  Begin();
  report = {-1, -1, -1, -1};
  *got = 0;
  const Error selected = SelectTrack(disk, track);
  if (selected != Error::Ok) return selected;
  const int32_t read = reader.ReadSector(track, c, h, r, n, dest, Clamp(max));
  KeepReport();
  TrackRecord found;
  // Zero bytes may also mean a record without data or a max of 0, so a lookup decides whether the
  // record is missing. After trouble it is skipped, as Done reports the trouble instead.
  if (read == 0 && reader.Trouble() == ReadTrouble::None &&
      !reader.FindRecord(track, c, h, r, n, &found))
    return Done(Error::NoSector);
  *got = static_cast<size_t>(read);
  return Done(Error::Ok);
}

Error Core::ReadTrack(int disk, int track, d88_record* records, size_t* lengths,
                      int max, uint8_t* dest, size_t size, int* count) {
  report = {-1, -1, -1, -1};
  const Error listed = TrackRecords(disk, track, records, max, count);
  if (*count == 0) return listed;
  const int kept = *count < max ? *count : max;
  size_t used = 0;
  bool room = true;
  for (int i = 0; i < kept; ++i) {
    lengths[i] = 0;
    if (!room) continue;
    TrackRecord record;
    record.length = records[i].length;
    record.offset = static_cast<int64_t>(records[i].offset);
    int32_t got = 0;
    const uint8_t* data = reader.RecordData(record, INT32_MAX, &got);
    // A record that does not fit whole ends the copying, even if a later one would fit: three
    // records of 256 bytes into 600 give lengths 256, 256 and 0, then Error::Argument. `used`
    // never passes `size`, so the subtraction cannot wrap.
    if (static_cast<size_t>(got) > size - used) {
      room = false;
      continue;
    }
    if (got > 0) std::memcpy(dest + used, data, static_cast<size_t>(got));
    lengths[i] = static_cast<size_t>(got);
    used += static_cast<size_t>(got);
  }
  return Done(room ? listed : Error::Argument);
}

Error Core::ReadSectors(int disk, int track, int c, int h, int r, int n,
                        int first, int last, uint8_t* dest, size_t total,
                        size_t* got) {
  Begin();
  report = {-1, -1, -1, -1};
  *got = 0;
  const Error selected = SelectTrack(disk, track);
  if (selected != Error::Ok) return selected;
  reader.SetSectorRange(first, last);
  const int32_t asked = Clamp(total);
  const int32_t read = reader.ReadSectors(track, c, h, r, n, dest, asked);
  KeepReport();
  *got = static_cast<size_t>(read > 0 ? read : 0);
  return Done(read < asked ? Error::NoSector : Error::Ok);
}

}  // namespace d88
