// What the reader hands out of a disk: a track's records, a disk's header
// fields, the dump's verdict on a read, and where a walk over a track
// stands.
#ifndef D88_TRACK_RECORD_H_
#define D88_TRACK_RECORD_H_

#include <cstdint>

#include "d88/d88_format.h"

namespace d88 {

// What the dump itself recorded about the sectors that one ReadSector or
// ReadSectors call delivered (each call starts afresh). A sector is
// named by its track index and its sector number R; -1 for none.
struct SectorReport {
  // The first delivered sector whose status records a failed read: any
  // but StatusReadFine and StatusDeletedData.
  int32_t failedTrack = -1;
  int32_t failedSector = -1;
  // The first delivered sector whose ID (C, H, R, N) appears again later
  // on its track with other data: another data length, or other bytes
  // where the read delivered them. A copy that differs only in its status
  // is no such duplicate. The first record is the one delivered.
  int32_t duplicateTrack = -1;
  int32_t duplicateSector = -1;

  bool Failed() const { return failedTrack >= 0; }
  bool Duplicated() const { return duplicateTrack >= 0; }
};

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

// A disk's header fields, as the disk's own header gives them.
struct DiskInfo {
  char name[DiskNameSize + 1] = {};  // up to the first NUL, terminated
  uint8_t media = 0;
  bool writeProtected = false;  // the write-protect byte is not 0
  int64_t offset = 0;           // where the disk starts in the file
  int32_t size = 0;             // its size field
  int32_t headerSize = 0;       // DiskHeaderSize or OldDiskHeaderSize
};

// Why a walk over a track's records ended.
enum class WalkEnd : uint8_t {
  None,       // it has not ended
  Counted,    // behind the record whose own count marks it the last
  CountZero,  // at a record whose count is 0, which is not listed
  DiskEnd,    // a header would not fit before the disk's end
  FileEnd,    // the file ended (or a read failed) inside a header
};

// Where a walk over a track's records stands: the next record's header and
// index. Walks do not disturb one another: each keeps its own position.
struct RecordCursor {
  int64_t position = 0;
  int32_t index = 0;
  int32_t track = -1;
  WalkEnd end = WalkEnd::None;
};

// What went wrong in the reads since the last ClearTrouble: the worst of a
// file that ended inside what was needed and a read that failed.
enum class ReadTrouble : uint8_t { None, Cut, Failed };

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

// Whether the records of one walk, added as they come, repeat an ID:
// exactly where they share C, H and N (a set of the sector numbers seen),
// else by comparing IDs pairwise, up to MaxCompared records; past that it
// says they may, which only costs a track's reads the full search.
class RepeatSet {
 public:
  static constexpr int32_t MaxCompared = 64;

  void Add(const TrackRecord& record) {
    if (repeated) return;
    if (seen == MaxCompared) {
      repeated = true;
      return;
    }
    const uint32_t id = uint32_t{record.c} | uint32_t{record.h} << 8 |
                        uint32_t{record.r} << 16 | uint32_t{record.n} << 24;
    const uint64_t bit = uint64_t{1} << (record.r & 63);
    if (oneChn && seen > 0 && (id & 0xFF00FFFFu) != (ids[0] & 0xFF00FFFFu))
      oneChn = false;
    if (oneChn) {
      repeated = (numbers[record.r >> 6] & bit) != 0;
    } else {
      for (int32_t i = 0; i < seen && !repeated; ++i) repeated = ids[i] == id;
    }
    numbers[record.r >> 6] |= bit;
    ids[seen++] = id;
  }
  bool MayRepeat() const { return repeated; }

 private:
  uint32_t ids[MaxCompared];
  uint64_t numbers[4] = {};
  int32_t seen = 0;
  bool oneChn = true;
  bool repeated = false;
};

}  // namespace d88

#endif  // D88_TRACK_RECORD_H_
