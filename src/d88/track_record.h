// One sector record of a track: its fields, and their decoding from and
// encoding into the 16 bytes of its header, side by side.
#ifndef D88_TRACK_RECORD_H_
#define D88_TRACK_RECORD_H_

#include <cstdint>

#include "d88/d88_format.h"

namespace d88 {

// One sector record of a track as the image stores it.
struct TrackRecord {
  uint8_t c = 0, h = 0, r = 0, n = 0;  // the sector's ID
  uint16_t count = 0;   // the sector count this record gives its track
  uint8_t density = 0;  // header byte 0x06 as stored
  uint8_t deleted = 0;  // the deleted-data mark as stored
  uint8_t status = 0;   // what the dumper recorded as stored
  uint16_t length = 0;  // the data length field
  int64_t offset = 0;   // where its 16-byte header starts in the file

  // The dump records a failed read: any status but StatusReadFine and
  // StatusDeletedData.
  bool Failed() const {
    return status != StatusReadFine && status != StatusDeletedData;
  }
};

// The record whose 16-byte header is `header`, at `offset` in the file.
inline void DecodeRecord(const uint8_t* header, int64_t offset,
                         TrackRecord* record) {
  record->c = header[SectorCOffset];
  record->h = header[SectorHOffset];
  record->r = header[SectorROffset];
  record->n = header[SectorNOffset];
  record->count = ReadLE16(header + SectorCountOffset);
  record->density = header[DensityOffset];
  record->deleted = header[DeletedMarkOffset];
  record->status = header[SectorStatusOffset];
  record->length = ReadLE16(header + DataLengthOffset);
  record->offset = offset;
}

// Encodes `record`'s fields as a record's 16 header bytes into `out` (its
// offset is not written; the reserved bytes are 0).
inline void EncodeRecord(const TrackRecord& record, uint8_t* out) {
  for (int32_t i = 0; i < SectorHeaderSize; ++i) out[i] = 0;
  out[SectorCOffset] = record.c;
  out[SectorHOffset] = record.h;
  out[SectorROffset] = record.r;
  out[SectorNOffset] = record.n;
  WriteLE16(out + SectorCountOffset, record.count);
  out[DensityOffset] = record.density;
  out[DeletedMarkOffset] = record.deleted;
  out[SectorStatusOffset] = record.status;
  WriteLE16(out + DataLengthOffset, record.length);
}

// Whether `record` has the ID (c, h, r, n).
inline bool HasId(const TrackRecord& record, int32_t c, int32_t h, int32_t r,
                  int32_t n) {
  return record.c == c && record.h == h && record.r == r && record.n == n;
}

inline bool SameId(const TrackRecord& a, const TrackRecord& b) {
  return HasId(a, b.c, b.h, b.r, b.n);
}

}  // namespace d88

#endif  // D88_TRACK_RECORD_H_
