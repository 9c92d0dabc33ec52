// Reading sectors and records of the selected disk, and the dump's verdict
// on what a read delivered: a failed read's status, a duplicate.
#include <cstring>

#include "d88/d88_image.h"
#include "d88/sector_run.h"

namespace d88 {

void D88Image::NoteShortRead(int64_t wanted) {
  // Bytes the file does not reach are a cut; bytes it holds that did not
  // come are a failed read.
  if (stream.End() >= 0 && wanted > stream.End()) {
    if (trouble == ReadTrouble::None) trouble = ReadTrouble::Cut;
  } else {
    trouble = ReadTrouble::Failed;
  }
  // A failed read is reported as such; a walk that runs to the end of a
  // whole image (its records' counts lie) loses nothing.
  if (!stream.Failed() && stream.End() >= 0 &&
      diskOffset + diskSize > stream.End())
    truncated = true;
}

int32_t D88Image::ReadSector(int32_t track, int32_t c, int32_t h, int32_t r,
                             int32_t n, uint8_t* dest, int32_t max) {
  report = SectorReport();
  return ReadOneSector(track, c, h, r, n, dest, max, &report);
}

int32_t D88Image::ReadOneSector(int32_t track, int32_t c, int32_t h, int32_t r,
                                int32_t n, uint8_t* dest, int32_t max,
                                SectorReport* found) {
  TrackRecord record;
  RecordCursor after;
  if (!FindRecord(track, c, h, r, n, &record, &after)) return 0;
  int64_t start = 0;
  int64_t room = 0;
  RecordSpan(record, &start, &room);
  const int32_t want = static_cast<int32_t>(room < max ? room : max);
  int32_t got = 0;
  const uint8_t* data = RecordData(record, want, &got);
  if (got > 0) std::memcpy(dest, data, static_cast<size_t>(got));
  if (got < want) return got > 0 ? got : 0;
  if (record.Failed() && !found->Failed()) {
    found->failedTrack = track;
    found->failedSector = r;
  }
  if (!found->Duplicated() && MayRepeat(track) &&
      HasDuplicate(record, after, dest, got)) {
    found->duplicateTrack = track;
    found->duplicateSector = r;
  }
  return got;
}

int32_t D88Image::ReadSectors(int32_t track, int32_t c, int32_t h, int32_t r,
                              int32_t n, uint8_t* dest, int32_t total) {
  // No record has a negative size code; and from 24 on the nominal size
  // exceeds any 32-bit total, so one sector takes all that is left.
  report = SectorReport();
  if (n < 0) return 0;
  const int64_t nominal = n < 24 ? (int64_t{128} << n) : int64_t{total};
  int32_t done = 0;
  while (done < total) {
    const int32_t chunk =
        static_cast<int32_t>(nominal < total - done ? nominal : total - done);
    // Only the sectors counted are reported: a short one ends the run.
    SectorReport one = report;
    if (ReadOneSector(track, c, h, r, n, dest + done, chunk, &one) < chunk)
      return done;
    report = one;
    done += chunk;
    NextInRun(firstSector, lastSector, &track, &c, &h, &r);
  }
  return done;
}

int32_t D88Image::ReadRecord(const TrackRecord& record, uint8_t* dest,
                             int32_t max) {
  int64_t start = 0;
  int64_t want = 0;
  if (!stream.IsOpen() || max <= 0 || !RecordSpan(record, &start, &want))
    return 0;
  if (want > max) want = max;
  if (!stream.Seek(start, want)) return 0;
  const int32_t got = stream.Read(dest, static_cast<int32_t>(want));
  if (got < want) NoteShortRead(start + want);
  return got;
}

bool D88Image::HoldOtherData(TrackRecord a, TrackRecord b) {
  if (a.length != b.length) return true;
  // A block at a time, on the stack: a data length reaches 65535.
  constexpr int32_t Block = 4096;
  uint8_t x[Block];
  uint8_t y[Block];
  for (;;) {
    const int32_t gotA = ReadRecord(a, x, Block);
    const int32_t gotB = ReadRecord(b, y, Block);
    if (gotA != gotB || std::memcmp(x, y, static_cast<size_t>(gotA)) != 0)
      return true;
    if (gotA < Block) return false;
    // The rest of each record, as a record of its own a block further on.
    a.offset += Block;
    b.offset += Block;
    a.length = static_cast<uint16_t>(a.length - Block);
    b.length = static_cast<uint16_t>(b.length - Block);
  }
}

}  // namespace d88
