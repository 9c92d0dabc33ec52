// A disk as a file system sees it: its records and their data read once,
// in one pass over the disk, each sector found by its track and number R,
// with the dump's verdict on it. The reads of files then copy from here.
#ifndef FS_VOLUME_H_
#define FS_VOLUME_H_

#include <cstdint>

#include "d88/array.h"
#include "d88/core.h"
#include "d88/d88_fs.h"

namespace fs {

// What the dump holds of one sector.
enum class Verdict {
  Fine,    // there, read fine, its data whole
  Failed,  // its status records a failed read
  Twice,   // its ID is held again on the track with other data
  Missing  // no such record, or its data shorter than asked
};

class Volume {
 public:
  // Lists the records of every track of `disk` of `core` and copies their
  // data: Error::Ok, or why not (no such disk, memory, a failed read of
  // the file). A cut file is no failure: its records lack what it lacks.
  d88::Error Load(d88::Core& core, int disk);

  // One past the highest track holding a record; 0 for a blank disk.
  int32_t Tracks() const { return tracks; }
  // The records of `track` in file order, their count in `*count`
  // (0 for a track out of range or absent).
  const d88_record* TrackRecords(int32_t track, int32_t* count) const;
  // The first record of `track` numbered `r`; nullptr for none.
  const d88_record* Find(int32_t track, int32_t r) const;

  // The dump's verdict on sector `r` of `track`, asked for `size` bytes,
  // and its ID in `*id` (track -1 where there is no such record).
  Verdict Judge(int32_t track, int32_t r, int32_t size, d88_fs_sector* id);
  // Reads sector `r` of `track` into `dest`, `size` bytes: what a missing
  // sector lacks is zeros. Its verdict, as Judge gives it; a sector the
  // file was cut inside leaves Error::Truncated in `*error`.
  Verdict Read(int32_t track, int32_t r, uint8_t* dest, int32_t size,
               d88_fs_sector* id, d88::Error* error);
  // The same without the verdict, for a sector judged before: its bytes
  // alone, and how many the disk held of them.
  size_t Copy(int32_t track, int32_t r, uint8_t* dest, int32_t size,
              d88::Error* error) const;

 private:
  // Where record i's data lies in `data`, and how much of it the file held.
  struct Held {
    size_t at;
    size_t length;
    bool twice;  // the track holds its ID again later with other data
  };
  static bool SameId(const d88_record& a, const d88_record& b);
  // Whether records `a` and `b` hold the same data.
  bool SameData(int32_t a, int32_t b) const;

  d88::Array<d88_record> records;
  d88::Array<Held> held;
  d88::Array<uint8_t> data;
  int32_t start[d88::MaxTracks + 1] = {};
  int32_t tracks = 0;
};

}  // namespace fs

#endif  // FS_VOLUME_H_
