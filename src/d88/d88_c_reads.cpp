// The C interface's reads: a track's records, a sector by its ID, a
// record's data, a whole track and runs of sectors.
#include "d88/c_handle.h"

using d88::Error;
using d88::IdByte;
using d88::Leave;
using d88::Room;
using d88::Start;

extern "C" {

// The count starts at 0 and is returned even when the core reports an error, so success is told by
// d88_error and not by the count alone.
int d88_track_records(d88_image* image, int disk, int track,
                      d88_record* records, int max) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (!Room(records, max)) return Leave(image, Error::Argument);
  int count = 0;
  Leave(image, core->TrackRecords(disk, track, records, max, &count));
  return count;
}

// No track is given: the core looks for the ID on the disk. The three ID values come in as int and
// must pass IdByte before they are handed on.
int d88_find_sector(d88_image* image, int disk, int c, int h, int r,
                    d88_record* out) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (out == nullptr || !IdByte(c) || !IdByte(h) || !IdByte(r))
    return Leave(image, Error::Argument);
  return Leave(image, core->FindSector(disk, c, h, r, out));
}

// Bad arguments go through RefuseRead and not a bare argument error as in d88_find_sector, so the
// core takes part in refusing a data read. A null `dest` is accepted with max 0.
size_t d88_read_sector(d88_image* image, int disk, int track, int c, int h,
                       int r, int n, void* dest, size_t max) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if ((dest == nullptr && max > 0) || !IdByte(c) || !IdByte(h) || !IdByte(r) ||
      !IdByte(n))
    return Leave(image, core->RefuseRead());
  size_t got = 0;
  Leave(image, core->ReadSector(disk, track, c, h, r, n,
                                static_cast<uint8_t*>(dest), max, &got));
  return got;
}

// The record is tested for null before it is dereferenced for the core, which takes it by
// reference.
size_t d88_read_record(d88_image* image, const d88_record* record, void* dest,
                       size_t max) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if ((dest == nullptr && max > 0) || record == nullptr)
    return Leave(image, core->RefuseRead());
  size_t got = 0;
  Leave(image,
        core->ReadRecord(*record, static_cast<uint8_t*>(dest), max, &got));
  return got;
}

// Gives a pointer and not a copy, so there is no buffer to pass. The length is zeroed before
// anything can fail; a caller never sees an old length beside a null pointer.
const void* d88_record_data(d88_image* image, const d88_record* record,
                            size_t* length) {
  if (length != nullptr) *length = 0;
  d88::Core* core = Start(image);
  if (core == nullptr) return nullptr;
  if (length == nullptr || record == nullptr) {
    Leave(image, core->RefuseRead());
    return nullptr;
  }
  const void* data = nullptr;
  Leave(image, core->RecordData(*record, &data, length));
  return data;
}

// `max` is the room of both arrays, `records` and `lengths`, so each is tested against it, while
// `size` is the room of `dest` alone.
int d88_read_track(d88_image* image, int disk, int track, d88_record* records,
                   size_t* lengths, int max, void* dest, size_t size) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (!Room(records, max) || !Room(lengths, max) ||
      (dest == nullptr && size > 0))
    return Leave(image, core->RefuseRead());
  int count = 0;
  Leave(image, core->ReadTrack(disk, track, records, lengths, max,
                               static_cast<uint8_t*>(dest), size, &count));
  return count;
}

// Only the ID bytes and the buffer are tested here; `first` and `last` go to the core unchecked,
// which has to judge the range. `total` is the room for the whole run, not for one sector.
size_t d88_read_sectors(d88_image* image, int disk, int track, int c, int h,
                        int r, int n, int first, int last, void* dest,
                        size_t total) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if ((dest == nullptr && total > 0) || !IdByte(c) || !IdByte(h) ||
      !IdByte(r) || !IdByte(n))
    return Leave(image, core->RefuseRead());
  size_t got = 0;
  Leave(image, core->ReadSectors(disk, track, c, h, r, n, first, last,
                                 static_cast<uint8_t*>(dest), total, &got));
  return got;
}

}  // extern "C"
