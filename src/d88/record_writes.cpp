// The core's patches: bytes written over a record's own (its data's first
// bytes, or its header's reserved bytes), the record's length and the rest
// of it kept, and its header read as stored.
#include <cstring>

#include "d88/core.h"
#include "d88/sector_run.h"

namespace d88 {

// The reserved bytes of a record's header.
constexpr int32_t ReservedOffset = 0x09;
constexpr int32_t ReservedSize = D88_RECORD_RESERVED_SIZE;

static_assert(ReservedOffset + ReservedSize == DataLengthOffset,
              "the reserved bytes run up to the data length");
static_assert(D88_RECORD_HEADER_SIZE == SectorHeaderSize,
              "the header d88_record_header gives is the stored one");

// Bytes written over part of one record of the selected disk.
struct Core::RecordPatch {
  int32_t track;
  int64_t offset;  // the record's header in the image
  int32_t at;      // where the bytes go, from the header's start
  const uint8_t* bytes;
  int32_t size;
  bool ownTrack;  // the record lies inside its own track
};

// A disk's patches, in the order of their tracks.
struct Core::PatchList {
  const RecordPatch* patches;
  int32_t count;
};

// The record the walk of `record`'s track finds at its offset, its disk
// editable and selected; how much of its data lies inside the disk, and
// whether it lies inside its own track (where a walk its counts do not end
// may run on into the next track's).
Error Core::PatchedRecord(const d88_record& record, TrackRecord* found,
                          int64_t* length, bool* ownTrack) {
  if (record.offset > static_cast<uint64_t>(INT64_MAX) || record.track < 0 ||
      record.track >= MaxTracks)
    return Done(Error::Argument);
  Error error = StartEditing();
  if (error != Error::Ok) return error;
  DiskInfo info;
  error = EditableDisk(record.disk, &info);
  if (error == Error::Ok) error = Select(record.disk);
  if (error != Error::Ok) return error;
  struct Search {
    int64_t offset;
    TrackRecord* found;
    bool met;
  } search = {static_cast<int64_t>(record.offset), found, false};
  reader.VisitTrackRecords(
      record.track,
      [](const TrackRecord& walked, int32_t, void* context) {
        Search* s = static_cast<Search*>(context);
        if (walked.offset != s->offset) return true;
        *s->found = walked;
        s->met = true;
        return false;
      },
      &search);
  int64_t start = 0;
  if (!search.met || !reader.RecordSpan(*found, &start, length))
    return Done(Error::Argument);
  *ownTrack = found->offset + SectorHeaderSize + found->length <=
              reader.TrackEnd(record.track);
  return Error::Ok;
}

// True, with every patch written, where each lies in the library's own
// canonical bytes inside its record's track; else false, nothing written.
// Each is tried first with the bytes it would replace, which changes none.
bool Core::PatchInPlace(const RecordPatch* patches, int32_t count) {
  Array<uint8_t> stored;
  for (int32_t i = 0; i < count; ++i) {
    const RecordPatch& patch = patches[i];
    const int64_t start = patch.offset + patch.at;
    if (!patch.ownTrack || !stored.Resize(static_cast<size_t>(patch.size)) ||
        !ReadRun(edits, start, stored.Data(), patch.size) ||
        !edits.Overwrite(start, stored.Data(), patch.size))
      return false;
  }
  for (int32_t i = 0; i < count; ++i)
    edits.Overwrite(patches[i].offset + patches[i].at, patches[i].bytes,
                    patches[i].size);
  return true;
}

// The track writer of the patches: the track's records copied, those
// patched with their bytes written over the copy.
bool Core::PatchTrack(Core& core, int32_t track, DiskBuilder& builder,
                      void* context) {
  const PatchList& given = *static_cast<const PatchList*>(context);
  int32_t from = 0;
  while (from < given.count && given.patches[from].track != track) ++from;
  if (from == given.count) return false;
  int32_t to = from;
  while (to < given.count && given.patches[to].track == track) ++to;
  RecordList list;
  if (!ListTrack(core.reader, track, &list)) {
    builder.Fail(DiskBuilder::Trouble::Memory);
    return true;
  }
  for (int32_t i = 0; i < list.records.Count(); ++i) {
    const TrackRecord& record = list.records[i];
    const RecordPatch* patch = nullptr;
    for (int32_t p = from; p < to && patch == nullptr; ++p)
      if (given.patches[p].offset == record.offset) patch = &given.patches[p];
    // The record as a read gives it, the patch written over the copy.
    uint8_t* place = core.CopyRecord(record, builder);
    if (place == nullptr) return true;
    if (patch != nullptr)
      std::memcpy(place + patch->at, patch->bytes,
                  static_cast<size_t>(patch->size));
  }
  core.EndWalk(list, builder);
  return true;
}

Error Core::ApplyPatches(int disk, const RecordPatch* patches, int32_t count) {
  if (count == 0) return Error::Ok;
  if (PatchInPlace(patches, count)) {
    Reread();
    return Error::Ok;
  }
  PatchList list = {patches, count};
  return RewriteDisk(disk, PatchTrack, &list);
}

Error Core::WriteRecord(const d88_record& record, const uint8_t* data,
                        size_t size) {
  Begin();
  TrackRecord found;
  int64_t length = 0;
  bool ownTrack = false;
  const Error error = PatchedRecord(record, &found, &length, &ownTrack);
  if (error != Error::Ok) return error;
  if (size > static_cast<uint64_t>(length)) return Done(Error::Argument);
  const RecordPatch patch = {record.track,
                             found.offset,
                             SectorHeaderSize,
                             data,
                             static_cast<int32_t>(size),
                             ownTrack};
  return ApplyPatches(record.disk, &patch, size > 0 ? 1 : 0);
}

Error Core::SetRecordReserved(const d88_record& record,
                              const uint8_t* reserved) {
  Begin();
  TrackRecord found;
  int64_t length = 0;
  bool ownTrack = false;
  const Error error = PatchedRecord(record, &found, &length, &ownTrack);
  if (error != Error::Ok) return error;
  const RecordPatch patch = {record.track, found.offset, ReservedOffset,
                             reserved,     ReservedSize, ownTrack};
  return ApplyPatches(record.disk, &patch, 1);
}

Error Core::WriteSectors(int disk, int track, int c, int h, int r, int n,
                         int first, int last, const uint8_t* data,
                         size_t total) {
  Begin();
  if (track < 0 || track >= MaxTracks || n < 0) return Done(Error::Argument);
  Error error = StartEditing();
  if (error != Error::Ok) return error;
  DiskInfo info;
  error = EditableDisk(disk, &info);
  if (error == Error::Ok) error = Select(disk);
  if (error != Error::Ok) return error;
  // The run that ReadSectors steps through, each sector found before any
  // is written.
  const uint64_t nominal = n < 24 ? (uint64_t{128} << n) : uint64_t{total};
  Array<RecordPatch> patches;
  for (size_t done = 0; done < total;) {
    const size_t share =
        static_cast<size_t>(nominal < total - done ? nominal : total - done);
    TrackRecord found;
    if (track >= MaxTracks || !reader.FindRecord(track, c, h, r, n, &found))
      return Done(Error::NoSector);
    int64_t start = 0;
    int64_t length = 0;
    if (!reader.RecordSpan(found, &start, &length) ||
        static_cast<uint64_t>(length) < share)
      return Done(Error::Argument);
    const RecordPatch patch = {track,
                               found.offset,
                               SectorHeaderSize,
                               data + done,
                               static_cast<int32_t>(share),
                               found.offset + SectorHeaderSize + found.length <=
                                   reader.TrackEnd(track)};
    if (!patches.Push(patch)) return Done(Error::Memory);
    done += share;
    NextInRun(first, last, &track, &c, &h, &r);
  }
  return ApplyPatches(disk, patches.Data(), patches.Count());
}

Error Core::RecordHeader(const d88_record& record, uint8_t* header) {
  Begin();
  TrackRecord asked;
  const Error taken = TakeRecord(record, &asked);
  if (taken != Error::Ok) return taken;
  int64_t start = 0;
  int64_t length = 0;
  if (!reader.RecordSpan(asked, &start, &length)) return Done(Error::Argument);
  if (reader.ReadBytes(asked.offset, header, SectorHeaderSize) !=
      SectorHeaderSize)
    return Done(Error::Truncated);
  return Done(Error::Ok);
}

}  // namespace d88
