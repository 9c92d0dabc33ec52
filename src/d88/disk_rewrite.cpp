// Taking an image's bytes into an edit of their own, and writing a disk
// anew in the canonical layout with some of its tracks replaced.
#include <cstdlib>
#include <cstring>

#include "d88/core.h"

namespace d88 {

namespace {

// A file of unknown size is read this much at a time.
constexpr int32_t ReadStep = 1024 * 1024;

// The whole of `source` in a block of malloc: false when a read fails or
// memory cannot be had.
bool ReadWhole(platform::ByteSource& source, uint8_t** out, int64_t* size,
               Error* error) {
  int64_t known = source.Size();
  size_t capacity = known >= 0 ? static_cast<size_t>(known) : ReadStep;
  if (known > 0 && static_cast<uint64_t>(known) > SIZE_MAX) {
    *error = Error::Memory;
    return false;
  }
  uint8_t* bytes =
      static_cast<uint8_t*>(std::malloc(capacity > 0 ? capacity : 1));
  if (bytes == nullptr) {
    *error = Error::Memory;
    return false;
  }
  size_t got = 0;
  for (;;) {
    if (got == capacity) {
      if (known >= 0) break;
      uint8_t* larger =
          static_cast<uint8_t*>(std::realloc(bytes, capacity * 2));
      if (larger == nullptr) {
        std::free(bytes);
        *error = Error::Memory;
        return false;
      }
      bytes = larger;
      capacity *= 2;
    }
    const size_t room = capacity - got;
    const int32_t step =
        room > ReadStep ? ReadStep : static_cast<int32_t>(room);
    const int32_t read =
        source.ReadAt(static_cast<int64_t>(got), bytes + got, step);
    got += static_cast<size_t>(read > 0 ? read : 0);
    if (read < step) break;
  }
  // A file of a known size that gives less was cut or failed as it was read.
  if (source.Failed() || (known >= 0 && got < static_cast<size_t>(known))) {
    std::free(bytes);
    *error = Error::Io;
    return false;
  }
  *out = bytes;
  *size = static_cast<int64_t>(got);
  return true;
}

}  // namespace

bool ListTrack(D88Image& reader, int32_t track, RecordList* list) {
  list->records.Clear();
  struct Into {
    RecordList* list;
    bool ok;
  } into = {list, true};
  reader.VisitTrackRecords(
      track,
      [](const TrackRecord& record, int32_t, void* context) {
        Into* to = static_cast<Into*>(context);
        to->ok = to->list->records.Push(record);
        return to->ok;
      },
      &into, &list->end);
  return into.ok;
}

bool ReadRun(platform::ByteSource& source, int64_t offset, uint8_t* dest,
             int64_t size) {
  while (size > 0) {
    const int32_t step =
        size > ReadStep ? ReadStep : static_cast<int32_t>(size);
    if (source.ReadAt(offset, dest, step) != step) return false;
    offset += step;
    dest += step;
    size -= step;
  }
  return true;
}

Error Core::StartEditing() {
  if (edits.Active()) return Error::Ok;
  platform::ByteSource* source = reader.Source();
  if (source == nullptr) {
    // A new image: no bytes yet.
    edits.Start(nullptr, 0, false);
  } else if (source->Bytes() != nullptr) {
    // The caller's bytes stay unchanged until d88_close: read in place.
    edits.Start(source->Bytes(), source->Size(), false);
  } else {
    uint8_t* bytes = nullptr;
    int64_t size = 0;
    Error error = Error::Ok;
    if (!ReadWhole(*source, &bytes, &size, &error)) return Done(error);
    edits.Start(bytes, size, true);
  }
  Reread();
  return Error::Ok;
}

void Core::Reread() {
  reader.Open(edits);
  CountDisks(false);
}

// Disk `disk`'s fields, where its tracks can be rewritten: not for a size
// field below a header's (argument) or a disk the file ends inside
// (truncated).
Error Core::EditableDisk(int disk, DiskInfo* info) {
  if (disk < 0 || disk >= diskCount) return Done(Error::Argument);
  if (!reader.GetDisk(disk, info)) return Done(Error::Io);
  const int64_t size = StoredSize(*info);
  if (size < DiskHeaderSize) return Done(Error::Argument);
  const int64_t end = reader.ImageSize();
  if (end >= 0 && info->offset > end - size) return Done(Error::Truncated);
  return Error::Ok;
}

// A copy of `record` of the selected disk: its header as stored and its
// data as a read gives it (a length that runs past the disk's end cut to
// what lies inside, the field too). Where the copy lies in the builder,
// until it grows; nullptr, the builder failed, where it cannot be made.
uint8_t* Core::CopyRecord(const TrackRecord& record, DiskBuilder& builder) {
  int64_t start = 0;
  int64_t length = 0;
  if (!reader.RecordSpan(record, &start, &length)) {
    builder.Fail(DiskBuilder::Trouble::Missing);
    return nullptr;
  }
  const int64_t size = SectorHeaderSize + length;
  uint8_t* place = builder.Extend(static_cast<size_t>(size));
  if (place == nullptr) return nullptr;
  if (!ReadRun(*reader.Source(), record.offset, place, size)) {
    builder.Fail(DiskBuilder::Trouble::Missing);
    return nullptr;
  }
  WriteLE16(place + DataLengthOffset, static_cast<uint32_t>(length));
  return place;
}

// What ends a walk over `list` (a track of the selected disk, its records
// copied) where its own counts do not: its record of count 0 (with no
// data), or one of zeros where the disk's end ended it. Without it, the
// walk over the track written anew would run on into the next track.
void Core::EndWalk(const RecordList& list, DiskBuilder& builder) {
  const int32_t count = list.records.Count();
  if (count == 0 || list.end == WalkEnd::Counted) return;
  uint8_t* header = builder.Extend(SectorHeaderSize);
  if (header == nullptr) return;
  std::memset(header, 0, SectorHeaderSize);
  if (list.end != WalkEnd::CountZero) return;
  const TrackRecord& last = list.records[count - 1];
  if (!ReadRun(*reader.Source(), last.offset + SectorHeaderSize + last.length,
               header, SectorHeaderSize))
    builder.Fail(DiskBuilder::Trouble::Missing);
  header[DataLengthOffset] = header[DataLengthOffset + 1] = 0;
}

// Writes disk `disk` anew in the canonical layout, each track as `writer`
// has it, in place of the disk's bytes; on a failure the image is as it
// was.
Error Core::RewriteDisk(int disk, TrackWriter writer, void* context) {
  Error error = StartEditing();
  if (error != Error::Ok) return error;
  DiskInfo info;
  error = EditableDisk(disk, &info);
  if (error != Error::Ok) return error;
  uint8_t header[DiskHeaderSize];
  if (!reader.ReadDiskHeader(disk, header) || Select(disk) != Error::Ok)
    return Done(Error::Io);
  DiskBuilder builder(header);
  builder.Reserve(static_cast<size_t>(StoredSize(info)));
  RecordList list;
  for (int32_t track = 0; track < MaxTracks && builder.Ok(); ++track) {
    builder.BeginTrack(track);
    if (writer(*this, track, builder, context)) continue;
    if (!ListTrack(reader, track, &list))
      builder.Fail(DiskBuilder::Trouble::Memory);
    for (int32_t i = 0; i < list.records.Count() &&
                        CopyRecord(list.records[i], builder) != nullptr;
         ++i) {
    }
    EndWalk(list, builder);
  }
  int64_t size = 0;
  uint8_t* block = builder.TakeDisk(&size);
  switch (builder.Why()) {
    case DiskBuilder::Trouble::None:
      break;
    case DiskBuilder::Trouble::Memory:
      return Done(Error::Memory);
    case DiskBuilder::Trouble::TooLarge:
      return Done(Error::Argument);
    case DiskBuilder::Trouble::Missing:
      return Done(Error::Truncated);
  }
  if (!edits.Replace(info.offset, info.offset + StoredSize(info), block, size,
                     true))
    return Done(Error::Memory);
  Reread();
  return Error::Ok;
}

Error Core::AppendDisk(uint8_t* block, int64_t size, bool canonical,
                       int* index) {
  *index = -1;
  const Error editing = StartEditing();
  if (editing != Error::Ok) {
    std::free(block);
    return editing;
  }
  const int32_t count = diskCount;
  int64_t end = 0;
  if (count > 0) {
    DiskInfo last;
    if (!reader.GetDisk(count - 1, &last)) {
      std::free(block);
      return Done(Error::Io);
    }
    // Behind a size field below a header's the scan would find the last
    // disk's own bytes, not the one added: refused.
    if (StoredSize(last) < DiskHeaderSize) {
      std::free(block);
      return Done(Error::Argument);
    }
    end = last.offset + StoredSize(last);
  }
  if (count >= MaxDisks) {
    std::free(block);
    return Done(Error::Argument);
  }
  // Behind a cut disk there is no place for another.
  if (end > edits.Size()) {
    std::free(block);
    return Done(Error::Truncated);
  }
  // What lies behind the last disk (zeros, or bytes that make no D88) goes.
  if (!edits.Replace(end, edits.Size(), block, size, canonical))
    return Done(Error::Memory);
  notAnImage = false;
  Reread();
  *index = count;
  return Error::Ok;
}

}  // namespace d88
