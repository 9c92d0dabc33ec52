// Merging one track of several dumps.
#include "d88/merge_track.h"

#include <cstring>

namespace d88 {

// Fills `dump` with the track's records and, for each, where its data starts in `bytes` and how
// many bytes there are. With `inPlace` it tries to point at the reader's own bytes and copies
// nothing; otherwise, or where that piece cannot be had, the data are packed into the dump's
// buffer.
bool MergeTrack::ReadDump(D88Image& reader, int track, bool inPlace,
                          Dump* dump) {
  if (!ListTrack(reader, track, &dump->list)) return false;
  const int32_t count = dump->list.records.Count();
  if (!dump->starts.Resize(count) || !dump->lengths.Resize(count) ||
      !dump->sector.Resize(count))
    return false;
  // The walk's records lie back to back: the whole track, from the first
  // header to what the disk holds of the last record's data, in one piece.
  dump->track = nullptr;
  int64_t start = 0;
  int64_t length = 0;
  if (inPlace && count > 0 &&
      reader.RecordSpan(dump->list.records[count - 1], &start, &length)) {
    const int64_t first = dump->list.records[0].offset;
    // With the first header at 1000 and the last record's 256 bytes starting at 5096, the span is
    // 4352. A span too large for BytesAt's 32-bit count falls back to copying.
    const int64_t span = start + length - first;
    dump->track = span <= 0x7FFFFFFF
                      ? reader.BytesAt(first, static_cast<int32_t>(span))
                      : nullptr;
    dump->trackStart = first;
  }
  if (dump->track != nullptr) {
    dump->bytes = dump->track;
    for (int32_t i = 0; i < count; ++i) {
      const TrackRecord& record = dump->list.records[i];
      reader.RecordSpan(record, &start, &length);
      // Starts count from the first record's header, so headers lie between the data here, unlike
      // in the packed buffer.
      dump->starts[i] = static_cast<int32_t>(start - dump->trackStart);
      dump->lengths[i] = static_cast<int32_t>(length);
    }
    return true;
  }
  // The stored lengths add up to the most that the reads can deliver, so the buffer needs no
  // growth while it is filled.
  size_t bytes = 0;
  for (int32_t i = 0; i < count; ++i) bytes += dump->list.records[i].length;
  if (!dump->data.Reserve(bytes > 0 ? bytes : 1)) return false;
  dump->bytes = dump->data.Data();
  size_t at = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TrackRecord& record = dump->list.records[i];
    const int32_t got =
        reader.ReadRecord(record, dump->data.Data() + at, record.length);
    dump->starts[i] = static_cast<int32_t>(at);
    // A record cut by the disk's end gives fewer bytes than its length field says; Judge compares
    // the two. The next record is packed behind what was really read.
    dump->lengths[i] = got;
    at += static_cast<size_t>(got);
  }
  return true;
}

// Returns the index of the sector with the record's C, H, R and N, adding it when no dump has
// shown it yet, or -1 when memory runs out.
int32_t MergeTrack::SectorOf(const TrackRecord& record, int32_t index,
                             int count) {
  // Dumps of one disk mostly hold its sectors in one order: record `index`
  // is mostly sector `index`.
  if (index < sectorCount) {
    const MergedSector& same = sectors[index];
    if (HasId(record, same.c, same.h, same.r, same.n)) return index;
  }
  bool shared = false;
  for (int k = 0; k < sectorCount; ++k) {
    MergedSector& other = sectors[k];
    if (other.c != record.c || other.h != record.h || other.r != record.r)
      continue;
    if (other.n == record.n) return k;
    // Equal C, H and R with another N makes both sectors `shared`: they may be two sectors of the
    // disk, or one whose N was read differently. Misfit and Fold look closer at these.
    other.shared = shared = true;
  }
  if (!sectors.Resize(static_cast<size_t>(sectorCount) + 1) ||
      !candidates.Resize((static_cast<size_t>(sectorCount) + 1) * MaxDumps))
    return -1;
  // Taken after the resize, which may move the array. The entry is reset because the array is used
  // again for every track.
  MergedSector& sector = sectors[sectorCount];
  sector = MergedSector();
  sector.c = record.c;
  sector.h = record.h;
  sector.r = record.r;
  sector.n = record.n;
  sector.shared = shared;
  for (int d = 0; d < count; ++d) Candidate(sectorCount, d) = -1;
  return sectorCount++;
}

bool MergeTrack::SameData(int d, int32_t i, int e, int32_t j) const {
  const Dump& a = dumpTracks[d];
  const Dump& b = dumpTracks[e];
  // Records of no data may have no bytes to point at.
  return a.lengths[i] == b.lengths[j] &&
         (a.lengths[i] == 0 ||
          std::memcmp(a.bytes + a.starts[i], b.bytes + b.starts[j],
                      static_cast<size_t>(a.lengths[i])) == 0);
}

// Tells whether the dump holds the sector again with another length or other data. The candidate
// is the dump's first record of the sector, so only later ones need a look. Identical repeats do
// no harm.
bool MergeTrack::Repeated(int d, int32_t candidate) const {
  const Dump& dump = dumpTracks[d];
  for (int32_t i = candidate + 1; i < dump.list.records.Count(); ++i)
    if (dump.sector[i] == dump.sector[candidate] &&
        (dump.list.records[i].length != dump.list.records[candidate].length ||
         !SameData(d, i, d, candidate)))
      return true;
  return false;
}

// Sets bit d of `good` where dump d's candidate has no failed status, has all its data and is not
// contradicted by a repeat. With dumps 0 and 2 good, `good` is 5.
void MergeTrack::Judge(int k, int count) {
  MergedSector& sector = sectors[k];
  for (int d = 0; d < count; ++d) {
    const int32_t i = Candidate(k, d);
    const Dump& dump = dumpTracks[d];
    if (i >= 0 && !dump.list.records[i].Failed() &&
        dump.lengths[i] == dump.list.records[i].length && !Repeated(d, i))
      sector.good |= uint64_t{1} << d;
  }
}

// Finds the first sector on which good copies cannot belong to one disk, and names it in `fault`.
// It must run before Fold, which moves candidates between sectors.
bool MergeTrack::Misfit(int count, MergeFault* fault) const {
  for (int k = 0; k < sectorCount; ++k) {
    const MergedSector& sector = sectors[k];
    int32_t length = -1;
    bool differs = false;
    for (int d = 0; d < count && !differs; ++d) {
      if (!IsGood(k, d)) continue;
      const int32_t own = dumpTracks[d].list.records[Candidate(k, d)].length;
      // Two good copies of different lengths, such as 256 and 512 bytes, cannot both be right.
      differs = length >= 0 && own != length;
      if (length < 0) length = own;
      // For a shared sector, one dump has a good copy under this N only and another has a good
      // copy under the other N only. A dump holding both shows that the disk has both, and is no
      // reason to fail.
      for (int j = 0; sector.shared && !differs && j < sectorCount; ++j)
        if (j != k && SameChr(sectors[j], sector) && Candidate(j, d) < 0)
          for (int e = 0; e < count && !differs; ++e)
            differs = IsGood(j, e) && Candidate(k, e) < 0;
    }
    if (differs) {
      fault->c = sector.c;
      fault->h = sector.h;
      fault->r = sector.r;
      fault->n = sector.n;
      return true;
    }
  }
  return false;
}

// Moves bad copies of a sector that is good nowhere to one with the same C, H and R, taking the N
// as misread. If dump 0 has a bad R 3 with N 1 and dump 1 a good R 3 with N 2, dump 0's record
// joins the second sector and the first is left with no candidate.
void MergeTrack::Fold(int count) {
  for (int k = 0; k < sectorCount; ++k) {
    const MergedSector& sector = sectors[k];
    if (sector.good != 0 || !sector.shared) continue;
    for (int d = 0; d < count; ++d) {
      const int32_t i = Candidate(k, d);
      if (i < 0) continue;
      int to = -1;
      for (int j = 0; j < sectorCount; ++j) {
        const MergedSector& other = sectors[j];
        // A dump that already has a record of the other sector keeps both, since it saw two.
        if (j == k || !SameChr(other, sector) || Candidate(j, d) >= 0) continue;
        if (other.good != 0) {
          to = j;
          break;
        }
        // With no good sector to join, bad copies gather in the earliest one still held. Looking
        // only at j < k keeps two bad sectors from trading their records.
        if (to < 0 && j < k && Held(j, count)) to = j;
      }
      if (to < 0) continue;
      Candidate(to, d) = i;
      Candidate(k, d) = -1;
      // Place and Merge go from record to sector, so this must follow the moved candidate. `good`
      // needs no change, as the record was not good before either.
      dumpTracks[d].sector[i] = to;
    }
  }
}

void MergeTrack::Choose(int k, int count) {
  MergedSector& sector = sectors[k];
  // The copy most candidates hold: of the good ones, else of all; the
  // earliest dump's on a tie. Where they all agree, that is the first.
  const bool anyGood = sector.good != 0;
  int first = -1;
  bool agree = true;
  for (int d = 0; d < count && agree; ++d) {
    if (Candidate(k, d) < 0 || (anyGood && !IsGood(k, d))) continue;
    if (first < 0)
      first = d;
    else
      agree = SameData(first, Candidate(k, first), d, Candidate(k, d));
  }
  // Fold may have emptied the sector; it is then never placed or written.
  if (first < 0) return;
  int best = first;
  if (!agree) {
    int bestVotes = 0;
    for (int d = 0; d < count; ++d) {
      if (Candidate(k, d) < 0 || (anyGood && !IsGood(k, d))) continue;
      int votes = 0;
      for (int e = 0; e < count; ++e)
        if (Candidate(k, e) >= 0 && (!anyGood || IsGood(k, e)) &&
            SameData(d, Candidate(k, d), e, Candidate(k, e)))
          ++votes;
      // Each candidate gets a vote for every copy equal to it, its own included. Data A, B, B give
      // 1, 2, 2 votes, and the strict comparison keeps dump 1, the earlier of the two.
      if (votes > bestVotes) {
        best = d;
        bestVotes = votes;
      }
    }
    // Good copies that differ from the winner are a conflict even when outvoted. Differences among
    // bad copies are not.
    for (int d = 0; anyGood && d < count; ++d)
      if (IsGood(k, d) &&
          !SameData(d, Candidate(k, d), best, Candidate(k, best)))
        sector.conflict = true;
  }
  sector.taken = best;
  // A sector bad everywhere may be taken from a copy of another N.
  sector.n = dumpTracks[best].list.records[Candidate(k, best)].n;
}

bool MergeTrack::Held(int k, int count) const {
  for (int d = 0; d < count; ++d)
    if (Candidate(k, d) >= 0) return true;
  return false;
}

// Puts the records to write into one linked list. Entries below `held` are dump 0's records in
// their own order, repeats included; entry held + x stands for sector added[x], which dump 0
// lacks. `placed` gives each sector's entry, or -1.
bool MergeTrack::Place(int count) {
  const Dump& first = dumpTracks[0];
  const int32_t held = first.list.records.Count();
  if (!placed.Resize(static_cast<size_t>(sectorCount)) ||
      !next.Resize(static_cast<size_t>(held)) || !added.Resize(0) ||
      !order.Resize(0))
    return false;
  for (int k = 0; k < sectorCount; ++k) placed[k] = -1;
  for (int32_t i = 0; i < held; ++i) {
    next[i] = i + 1 < held ? i + 1 : -1;
    if (Candidate(first.sector[i], 0) == i) placed[first.sector[i]] = i;
  }
  head = held > 0 ? 0 : -1;
  for (int d = 1; d < count; ++d) {
    const Dump& dump = dumpTracks[d];
    for (int32_t i = 0; i < dump.list.records.Count(); ++i) {
      const int32_t k = dump.sector[i];
      if (placed[k] >= 0 || Candidate(k, d) != i) continue;
      int32_t behind = -1;
      // A missing sector goes behind its nearest predecessor in this dump that is already placed,
      // or to the front if there is none. With R 1, 2, 4 in dump 0 and 1, 2, 3, 4 in dump 1, R 3
      // becomes entry 3 and the list runs 0, 1, 3, 2.
      for (int32_t j = i - 1; j >= 0 && behind < 0; --j)
        behind = placed[dump.sector[j]];
      int32_t& link = behind >= 0 ? next[behind] : head;
      const int32_t after = link;
      // `link` may refer into `next`, which the Push below may move, so it is written and read
      // before that.
      link = next.Count();
      placed[k] = link;
      if (!next.Push(after) || !added.Push(k)) return false;
    }
  }
  for (int32_t at = head; at >= 0; at = next[at]) {
    const int32_t k = at < held ? first.sector[at] : added[at - held];
    // `order` names each sector once: dump 0's repeats stay in the list but are passed over here.
    if ((at >= held || Candidate(k, 0) == at) && !order.Push(k)) return false;
  }
  return true;
}

// Writes one record with the header of dump d's record `i`, but with N, deleted mark, status and
// data from record `fromIndex` of dump `from`. Those four belong together, as the status describes
// the data it came with. False means the header could not be read.
bool MergeTrack::Write(D88Image* const* dumps, int d, int32_t i, int from,
                       int32_t fromIndex, uint16_t count,
                       DiskBuilder* builder) {
  const TrackRecord& record = dumpTracks[d].list.records[i];
  const Dump& source = dumpTracks[from];
  const TrackRecord& copy = source.list.records[fromIndex];
  uint8_t* header = builder->Extend(SectorHeaderSize);
  if (header == nullptr) return true;  // the builder reports it
  const Dump& own = dumpTracks[d];
  if (own.track != nullptr)
    std::memcpy(header, own.track + (record.offset - own.trackStart),
                SectorHeaderSize);
  else if (dumps[d]->ReadBytes(record.offset, header, SectorHeaderSize) !=
           SectorHeaderSize)
    return false;
  // The length written is that of the bytes at hand, so a copy cut short still gives a record that
  // ends where its field says.
  const int32_t length = source.lengths[fromIndex];
  header[SectorNOffset] = copy.n;
  WriteLE16(header + SectorCountOffset, count);
  header[DeletedMarkOffset] = copy.deleted;
  header[SectorStatusOffset] = copy.status;
  WriteLE16(header + DataLengthOffset, static_cast<uint32_t>(length));
  builder->Append(source.bytes + source.starts[fromIndex],
                  static_cast<size_t>(length));
  return true;
}

// Every dump is read before any sector is judged, as votes and order need all of them. The steps
// then build on each other: Judge sets the good bits, Misfit checks them, Fold moves bad copies,
// Choose picks, and Place orders what still has a candidate.
Error MergeTrack::Merge(D88Image* const* dumps, int count, int track,
                        DiskBuilder* builder, MergeFault* fault) {
  sectorCount = 0;
  for (int d = 0; d < count; ++d) {
    Dump& dump = dumpTracks[d];
    bool inPlace = true;
    // Data pointed at in place must stay put until the track is written, so a reader that stands
    // for more than one dump has its data copied instead.
    for (int e = 0; e < count; ++e)
      if (e != d && dumps[e] == dumps[d]) inPlace = false;
    if (!ReadDump(*dumps[d], track, inPlace, &dump)) return Error::Memory;
    if (dumps[d]->Trouble() == ReadTrouble::Failed) return Error::Io;
    for (int32_t i = 0; i < dump.list.records.Count(); ++i) {
      const int32_t k = SectorOf(dump.list.records[i], i, count);
      if (k < 0) return Error::Memory;
      dump.sector[i] = k;
      // Only a dump's first record of a sector becomes its candidate; later ones are left to
      // Repeated.
      if (Candidate(k, d) < 0) Candidate(k, d) = i;
    }
  }
  for (int k = 0; k < sectorCount; ++k) Judge(k, count);
  if (Misfit(count, fault)) return Error::Geometry;
  Fold(count);
  for (int k = 0; k < sectorCount; ++k) Choose(k, count);
  if (!Place(count)) return Error::Memory;
  // Every record carries the track's record count in a 16-bit field, so the total, with repeats
  // and added sectors, must fit it.
  if (next.Count() > 0xFFFF) return Error::Argument;
  const uint16_t records = static_cast<uint16_t>(next.Count());
  const int32_t held = dumpTracks[0].list.records.Count();
  for (int32_t at = head; at >= 0; at = next[at]) {
    bool written = true;
    if (at < held) {
      const int32_t k = dumpTracks[0].sector[at];
      // A repeated record of dump 0 is not the candidate and is written as dump 0 has it; only the
      // candidate's place gets the chosen copy.
      const bool chosen = Candidate(k, 0) == at;
      const int from = chosen ? sectors[k].taken : 0;
      written = Write(dumps, 0, at, from, chosen ? Candidate(k, from) : at,
                      records, builder);
    } else {
      // Dump 0 has no header for an added sector, so header and data both come from the dump
      // taken.
      const int from = sectors[added[at - held]].taken;
      const int32_t i = Candidate(added[at - held], from);
      written = Write(dumps, from, i, from, i, records, builder);
    }
    if (!written) return Error::Truncated;
  }
  return Error::Ok;
}

}  // namespace d88
