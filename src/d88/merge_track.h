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

// One sector of a merged track and what the merge made of it: its ID as
// the copy taken holds it.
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

  // The sectors of the track last merged, in its order.
  int Sectors() const { return order.Count(); }
  const MergedSector& Sector(int i) const { return sectors[order[i]]; }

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
  // Sets sector `k`'s good copies.
  void Judge(int k, int count);
  // Whether the good copies part, and where (in `fault`): a sector's of
  // other data lengths, or a (C, H, R) that one dump holds good with an N
  // and lacks with another that another dump holds good, lacking the
  // first. Failed copies part nothing.
  bool Misfit(int count, MergeFault* fault) const;
  // Gives each candidate of a sector that no dump holds good to another
  // sector of its (C, H, R) that its dump lacks: the first held good, else
  // the first met before it, so that a failed copy of any N is a candidate
  // of the sector whose good copies agree on one.
  void Fold(int count);
  void Choose(int k, int count);
  bool Held(int k, int count) const;
  // Lays out the merged track: the first dump's records in their order;
  // each sector only later dumps hold behind the nearest record before it,
  // in the earliest dump holding it, whose sector the track holds (first
  // where none is), so that the interleave that dump recorded is kept.
  // False when memory cannot be had.
  bool Place(int count);
  // Appends record `i` of dump `d`: its header as stored, but for the
  // count, the length of the data written and, for a chosen copy, the N,
  // status and deleted mark of `from`'s record `fromIndex`.
  bool Write(D88Image* const* dumps, int d, int32_t i, int from,
             int32_t fromIndex, uint16_t count, DiskBuilder* builder);
  int32_t& Candidate(int k, int d) { return candidates[k * MaxDumps + d]; }
  int32_t Candidate(int k, int d) const { return candidates[k * MaxDumps + d]; }
  bool IsGood(int k, int d) const { return (sectors[k].good >> d & 1) != 0; }
  static bool SameChr(const MergedSector& a, const MergedSector& b) {
    return a.c == b.c && a.h == b.h && a.r == b.r;
  }

  Dump dumpTracks[MaxDumps];
  Array<MergedSector> sectors;
  Array<int32_t> candidates;  // per sector and dump: a record, or -1
  int sectorCount = 0;
  // The merged track as a list from `head`: entries below the first dump's
  // record count are its records, later ones the sectors of `added`.
  Array<int32_t> next;    // per entry: the next one, or -1
  Array<int32_t> added;   // per entry past the first dump's: its sector
  Array<int32_t> placed;  // per sector: the entry of its chosen copy, or -1
  Array<int32_t> order;   // the sectors in the merged track's order
  int32_t head = -1;
};

}  // namespace d88

#endif  // D88_MERGE_TRACK_H_
