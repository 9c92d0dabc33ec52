// The one walk over a track's records, and what is built on it: the
// listing, the IDs, the search for a sector, whether a track repeats an ID
// and whether a sector has a duplicate behind it.
#include <cstring>

#include "d88/d88_image.h"
#include "d88/repeat_set.h"

namespace d88 {

// A walk (NextRecord, in the header) takes one whole header per step and
// only moves forward from it, so it ends at the disk's end or the file's at
// the latest, whatever the counts and lengths of the records say.

bool D88Image::StartWalk(int32_t track, RecordCursor* cursor) {
  *cursor = RecordCursor();
  cursor->track = track;
  if (!stream.IsOpen() || !TrackInsideDisk(track)) {
    cursor->end = WalkEnd::DiskEnd;
    return false;
  }
  cursor->position = diskOffset + trackOffsets[track];
  // The stream reads the whole track for the walk at once.
  stream.Seek(cursor->position, trackEnds[track] - cursor->position);
  return true;
}

int32_t D88Image::VisitTrackRecords(int32_t track, RecordVisitor visit,
                                    void* context, WalkEnd* end) {
  RecordCursor cursor;
  StartWalk(track, &cursor);
  TrackRecord record;
  int32_t listed = 0;
  while (NextRecord(&cursor, &record)) {
    if (!visit(record, listed++, context)) {
      if (end != nullptr) *end = WalkEnd::None;
      return listed;
    }
  }
  if (end != nullptr) *end = cursor.end;
  return listed;
}

int32_t D88Image::ReadTrackRecords(int32_t track, TrackRecord* dest,
                                   int32_t max) {
  struct Into {
    TrackRecord* dest;
    int32_t max;
  } into = {dest, max};
  return VisitTrackRecords(
      track,
      [](const TrackRecord& record, int32_t index, void* context) {
        Into* to = static_cast<Into*>(context);
        if (index < to->max) to->dest[index] = record;
        return true;
      },
      &into);
}

int32_t D88Image::ReadTrackIds(int32_t track, uint8_t* dest, int32_t max) {
  // No header is read for an entry that would not fit.
  if (max < 4) return 0;
  struct Into {
    uint8_t* dest;
    int32_t max;
  } into = {dest, max};
  return 4 * VisitTrackRecords(
                 track,
                 [](const TrackRecord& record, int32_t index, void* context) {
                   Into* to = static_cast<Into*>(context);
                   uint8_t* entry = to->dest + 4 * index;
                   entry[0] = record.c;
                   entry[1] = record.h;
                   entry[2] = record.r;
                   entry[3] = record.n;
                   return int64_t{4} * (index + 2) <= to->max;
                 },
                 &into);
}

bool D88Image::MayRepeat(int32_t track) {
  if (repeats[track] >= 0) return repeats[track] != 0;
  // A look at bytes the track's reads have brought in already: where the
  // file ends there is no cut.
  const ReadTrouble troubleBefore = trouble;
  const bool truncatedBefore = truncated;
  RepeatSet ids;
  RecordCursor cursor;
  StartWalk(track, &cursor);
  TrackRecord record;
  while (!ids.MayRepeat() && NextRecord(&cursor, &record)) ids.Add(record);
  trouble = troubleBefore;
  truncated = truncatedBefore;
  // A walk that runs on into the next track, or that a cut or a failed
  // read ended, is not known in full.
  const bool may = ids.MayRepeat() || cursor.end == WalkEnd::FileEnd ||
                   cursor.position > trackEnds[track];
  repeats[track] = may ? 1 : 0;
  return may;
}

bool D88Image::FindRecord(int32_t track, int32_t c, int32_t h, int32_t r,
                          int32_t n, TrackRecord* found, RecordCursor* after) {
  RecordCursor ignored;
  if (after == nullptr) after = &ignored;
  RecordCursor& cursor = *after;
  // The walk from `cursor` on, up to record `stop` (-1: to its end), until
  // a record with the ID; the search resumes behind it next time.
  const auto search = [&](int32_t stop) {
    while ((stop < 0 || cursor.index < stop) && NextRecord(&cursor, found))
      if (HasId(*found, c, h, r, n)) {
        resume = cursor;
        return true;
      }
    return false;
  };
  // On a track known to hold every ID once, any match is the first: the
  // search starts where the previous one on the track stopped (a track the
  // guard let through for this selection) and comes round.
  if (track >= 0 && track < MaxTracks && repeats[track] == 0 &&
      resume.track == track && resume.end == WalkEnd::None &&
      resume.index > 0) {
    const RecordCursor from = resume;
    cursor = from;
    if (search(-1)) return true;
    StartWalk(track, &cursor);
    return search(from.index);
  }
  return StartWalk(track, &cursor) && search(-1);
}

bool D88Image::HasDuplicate(const TrackRecord& record, RecordCursor cursor,
                            const uint8_t* delivered, int32_t got) {
  // What lies behind the sector delivered is looked at, not needed: the
  // walk stops at the next track's start, and the end of the file there is
  // no cut.
  const int64_t end = trackEnds[cursor.track];
  const ReadTrouble troubleBefore = trouble;
  const bool truncatedBefore = truncated;
  TrackRecord copy;
  bool other = false;
  while (!other && cursor.position <= end - SectorHeaderSize &&
         NextRecord(&cursor, &copy)) {
    if (!SameId(copy, record)) continue;
    if (copy.length != record.length) {
      other = true;
    } else if (copy.offset + SectorHeaderSize + got <= diskEnd) {
      stream.Seek(copy.offset + SectorHeaderSize, got);
      const uint8_t* data = stream.Peek(got);
      other =
          data != nullptr && got > 0 && std::memcmp(data, delivered, got) != 0;
    }
  }
  trouble = troubleBefore;
  truncated = truncatedBefore;
  return other;
}

}  // namespace d88
