// A disk as a file system sees it: its records listed once, in one pass
// over the disk, each sector found by its track and number R, with the
// dump's verdict on it. The reads of files copy each sector's data in place
// from the image (its bytes in memory, or its read window), as a record
// read does, so that a disk's bytes are copied once, into the caller's room.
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
  // Lists the records of every track of `disk` of `core`, which must
  // outlive the volume: Error::Ok, or why not (no such disk, memory, a
  // failed read of the file). A cut file is no failure: its records lack
  // what it lacks.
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
  // Drops the pointer into the image's bytes kept for the last track read:
  // to be called before other reads of the image may move its window.
  void Forget() const { cachedTrack = -1; }
  // The same without the verdict, for a sector judged before: its bytes
  // alone, and how many the disk held of them. A failed read of the file
  // leaves Error::Io in `*error`.
  size_t Copy(int32_t track, int32_t r, uint8_t* dest, int32_t size,
              d88::Error* error) const;

 private:
  // How much of record i's data the file held.
  struct Held {
    size_t length;
    bool twice;  // the track holds its ID again later with other data
  };
  // How much of `record`'s data the file holds, in `*length`: Error::Ok,
  // or Error::Io for a failed read of the file.
  d88::Error HeldLength(const d88_record& record, size_t* length) const;
  // The verdicts of the records of `track`, the last listed: Error::Ok, or
  // why not (memory, a failed read of the file).
  d88::Error JudgeTrack(int32_t track);
  static bool SameId(const d88_record& a, const d88_record& b);
  // Whether records `a` and `b` hold the same data, in `*same`: Error::Ok,
  // or why they could not be compared (memory, a failed read).
  d88::Error SameData(int32_t a, int32_t b, bool* same);

  d88::Core* core = nullptr;
  d88::Array<d88_record> records;
  d88::Array<Held> held;
  // One record's data, kept while the other's is read to compare them.
  d88::Array<uint8_t> kept;
  int32_t start[d88::MaxTracks + 1] = {};
  // Whether track t holds records numbered 1, 2, 3 ... in file order.
  bool ordered[d88::MaxTracks] = {};
  // Whether track t's records lie back to back, their data whole, so that
  // its data is read as one span.
  bool contiguous[d88::MaxTracks] = {};
  // The start of the span of `track`'s first record's data in the image's
  // bytes or window, kept until Forget (nullptr where it is not one span).
  const uint8_t* TrackData(int32_t track) const;
  mutable int32_t cachedTrack = -1;
  mutable const uint8_t* cachedBase = nullptr;
  int32_t tracks = 0;
};

}  // namespace fs

#endif  // FS_VOLUME_H_
