// One track of several dumps of a disk merged: each sector ID's candidates,
// the dumps' verdicts on them, the copy chosen, and the track written.
#ifndef D88_MERGE_TRACK_H_
#define D88_MERGE_TRACK_H_

#include <cstdint>

#include "d88/array.h"
#include "d88/core.h"
#include "d88/d88_image.h"
#include "d88/disk_builder.h"

namespace d88 {

// Where the dumps part: a disk, and a track and sector ID where there is
// one (-1 and 0 where not).
struct MergeFault {
  int disk = -1;
  int track = -1;
  uint8_t c = 0, h = 0, r = 0, n = 0;
};

// One sector ID of a merged track and what the merge made of it.
struct MergedSector {
  uint8_t c = 0, h = 0, r = 0, n = 0;
  int taken = 0;      // the dump whose copy was taken
  uint64_t good = 0;  // bit d: dump d holds a good copy
  bool conflict = false;
  bool shared = false;  // another sector of the track has its C, H and R
};

class MergeTrack {
 public:
  MergeTrack() = default;
  MergeTrack(const MergeTrack&) = delete;
  MergeTrack& operator=(const MergeTrack&) = delete;

  // Merges track `track` of the disk selected on each of the `count` dumps
  // (the reader of each) into `builder` (its track begun). Error::Ok, or
  // why not: for Error::Geometry, `fault` names the sector.
  Error Merge(D88Image* const* dumps, int count, int track,
              DiskBuilder* builder, MergeFault* fault);

  // The sector IDs of the track last merged, in the order they were met.
  int Sectors() const { return sectorCount; }
  const MergedSector& Sector(int i) const { return sectors[i]; }

 private:
  // A dump's records of the track, and what was read of each one's data.
  struct Dump {
    RecordList list;
    // The track's bytes where they lie (headers and data, valid until the
    // dump is read again), or nullptr: each record's data then copied into
    // `data`, back to back.
    const uint8_t* track = nullptr;
    int64_t trackStart = 0;          // where `track` starts in the image
    const uint8_t* bytes = nullptr;  // `track` or `data`
    Array<uint8_t> data;
    Array<int32_t> starts;   // per record: where its data lies in `bytes`
    Array<int32_t> lengths;  // per record: the bytes read of it
    Array<int32_t> sector;   // per record: its sector ID's index
  };

  // Lists and reads the track of `image`; `inPlace`: its bytes may be
  // read where they lie (the dump's handle is read for no other dump).
  bool ReadDump(D88Image& reader, int track, bool inPlace, Dump* dump);
  // The index of the sector of `record`'s ID (record `index` of its
  // track), added where new; -1 when memory cannot be had.
  int32_t SectorOf(const TrackRecord& record, int32_t index, int count);
  bool SameData(int d, int32_t i, int e, int32_t j) const;
  // Whether dump `d` holds its candidate's ID again with other data.
  bool Repeated(int d, int32_t candidate) const;
  void Choose(int k, int count);
  // Appends record `i` of dump `d`: its header as stored, but for the
  // count, the length of the data written and, for a chosen copy, the
  // status and deleted mark of `from`.
  bool Write(D88Image* const* dumps, int d, int32_t i, int from,
             int32_t fromIndex, uint16_t count, DiskBuilder* builder);
  int32_t& Candidate(int k, int d) { return candidates[k * MaxDumps + d]; }
  int32_t Candidate(int k, int d) const { return candidates[k * MaxDumps + d]; }

  Dump dumpTracks[MaxDumps];
  Array<MergedSector> sectors;
  Array<int32_t> candidates;  // per sector and dump: a record, or -1
  int sectorCount = 0;
};

}  // namespace d88

#endif  // D88_MERGE_TRACK_H_
