// The C interface's writes of 1.1: tracks formatted, records patched, and
// a record's header read as stored.
#include "d88/c_handle.h"

using d88::Error;
using d88::IdByte;
using d88::Leave;
using d88::Start;

extern "C" {

// The format is taken by reference in the core, so null has to be caught here. The disk, the first
// track and the count are left for the core to judge.
int d88_format_tracks(d88_image* image, int disk, int track, int count,
                      const d88_track_format* format) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (format == nullptr) return Leave(image, Error::Argument);
  return Leave(image, core->FormatTracks(disk, track, count, *format));
}

// The same core call as d88_format_tracks with a count of 1, so both keep the same rules: track 5
// here is the run that starts at 5 and has one track.
int d88_format_track(d88_image* image, int disk, int track,
                     const d88_track_format* format) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (format == nullptr) return Leave(image, Error::Argument);
  return Leave(image, core->FormatTracks(disk, track, 1, *format));
}

// The record says where to write, so no disk, track or ID is passed beside it. Null data is let
// through only with size 0.
int d88_write_record(d88_image* image, const d88_record* record,
                     const void* data, size_t size) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (record == nullptr || (data == nullptr && size > 0))
    return Leave(image, Error::Argument);
  return Leave(image, core->WriteRecord(
                          *record, static_cast<const uint8_t*>(data), size));
}

// The four ID values are tested before the core sees them, but `first` and `last` are not. `total`
// is the size of the data for the whole run.
int d88_write_sectors(d88_image* image, int disk, int track, int c, int h,
                      int r, int n, int first, int last, const void* data,
                      size_t total) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (!IdByte(c) || !IdByte(h) || !IdByte(r) || !IdByte(n) ||
      (data == nullptr && total > 0))
    return Leave(image, Error::Argument);
  return Leave(image,
               core->WriteSectors(disk, track, c, h, r, n, first, last,
                                  static_cast<const uint8_t*>(data), total));
}

// Both pointers are tested before the record is dereferenced. The caller must bring
// D88_RECORD_HEADER_SIZE bytes, which the parameter's type does not enforce.
int d88_record_header(d88_image* image, const d88_record* record,
                      uint8_t header[D88_RECORD_HEADER_SIZE]) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (record == nullptr || header == nullptr)
    return Leave(image, Error::Argument);
  return Leave(image, core->RecordHeader(*record, header));
}

// The reserved bytes have a fixed length and no size argument, so a null pointer is always an
// error here, unlike in d88_write_record.
int d88_set_record_reserved(d88_image* image, const d88_record* record,
                            const uint8_t reserved[D88_RECORD_RESERVED_SIZE]) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (record == nullptr || reserved == nullptr)
    return Leave(image, Error::Argument);
  return Leave(image, core->SetRecordReserved(*record, reserved));
}

}  // extern "C"
