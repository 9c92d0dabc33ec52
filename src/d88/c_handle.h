// The handle behind the C interface and what every call on it does first
// and last: clear its error, select the disk asked for, and leave the
// reason of a failure.
#ifndef D88_C_HANDLE_H_
#define D88_C_HANDLE_H_

#include <cstdint>

#include "d88/d88.h"
#include "d88/d88_image.h"
#include "d88/edited_bytes.h"
#include "platform/memory_source.h"

struct d88_image {
  d88::D88Image reader;
  platform::MemorySource memory{nullptr, 0};
  // Once the image is edited, what the reader reads.
  d88::EditedBytes edits;
  // The calls that take a const handle set these too.
  mutable int error = D88_OK;
  d88_report report = {-1, -1, -1, -1};
  // The sector the latest call's failure lies in, where it names one.
  mutable bool sectorNamed = false;
  mutable d88_record faultSector = {};
};

namespace d88 {

// Starts a call on `image`: clears its error and what its reads met.
// False for a NULL image.
inline bool Begin(const d88_image* image) {
  if (image == nullptr) return false;
  image->error = D88_OK;
  image->sectorNamed = false;
  const_cast<d88_image*>(image)->reader.ClearTrouble();
  return true;
}

// Starts a read call: Begin, and the report of the latest read cleared.
inline bool BeginRead(d88_image* image) {
  if (!Begin(image)) return false;
  image->report = {-1, -1, -1, -1};
  return true;
}

// Ends a call with `code` and gives `result`, unless its reads met a failed
// read or a cut file, which say more.
template <typename T>
T Finish(const d88_image* image, int code, T result) {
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

inline bool IdByte(int value) { return value >= 0 && value <= 0xFF; }

// Names the sector the call's failure lies in, for d88_error_sector: disk
// `disk`, track `track`, ID (c, h, r, n), record `index` (-1 for none).
inline void NameSector(const d88_image* image, int disk, int track, uint8_t c,
                       uint8_t h, uint8_t r, uint8_t n, int index) {
  d88_record& at = image->faultSector;
  at = d88_record();
  at.disk = disk;
  at.track = track;
  at.c = c;
  at.h = h;
  at.r = r;
  at.n = n;
  at.index = index;
  image->sectorNamed = true;
}

// A buffer of `max` elements: NULL only with a `max` of 0.
inline bool Room(const void* buffer, long long max) {
  return max >= 0 && (buffer != nullptr || max == 0);
}

// Makes `disk` the reader's selected disk; false with the error set.
inline bool Select(const d88_image* image, int disk) {
  d88::D88Image& reader = const_cast<d88_image*>(image)->reader;
  if (disk < 0 || disk >= reader.DiskCount())
    return Finish(image, D88_ERR_ARGUMENT, false);
  if (reader.CurrentDisk() == disk || reader.SelectDisk(disk)) return true;
  return Finish(image, D88_ERR_IO, false);
}

inline bool SelectTrack(const d88_image* image, int disk, int track) {
  if (!Select(image, disk)) return false;
  if (track < 0 || track >= d88::MaxTracks)
    return Finish(image, D88_ERR_ARGUMENT, false);
  return true;
}

}  // namespace d88

#endif  // D88_C_HANDLE_H_
