// Taking an image into an edit and writing a disk anew.
#include "d88/image_edits.h"

#include <cstdlib>
#include <cstring>

namespace d88 {

namespace {

// A file of unknown size is read this much at a time.
constexpr int32_t ReadStep = 1024 * 1024;

// Makes room for 64 records at first and then doubles: 64, 128, 256. An empty list has a null
// block, which realloc treats as a plain allocation.
bool Grow(RecordList* list) {
  const int32_t grown = list->capacity > 0 ? list->capacity * 2 : 64;
  void* larger = std::realloc(list->records,
                              sizeof(TrackRecord) * static_cast<size_t>(grown));
  // A failed realloc leaves the old block as it was, so the list still owns it and its destructor
  // frees it.
  if (larger == nullptr) return false;
  list->records = static_cast<TrackRecord*>(larger);
  list->capacity = grown;
  return true;
}

// The whole of `source` in a block of malloc: false when a read fails or
// memory cannot be had.
bool ReadWhole(platform::ByteSource& source, uint8_t** out, int64_t* size, int* error) {
  // A known size gets one block of exactly that many bytes. An unknown one starts with ReadStep
  // and doubles whenever the block is full, so a source of 1.5 MiB fills 1 MiB, grows to 2 MiB and
  // ends on a short read.
  int64_t known = source.Size();
  size_t capacity = known >= 0 ? static_cast<size_t>(known) : ReadStep;
  if (known > 0 && static_cast<uint64_t>(known) > SIZE_MAX) {
    *error = D88_ERR_MEMORY;
    return false;
  }
  // malloc(0) may return null, which would look like a lack of memory for an empty file.
  uint8_t* bytes =
      static_cast<uint8_t*>(std::malloc(capacity > 0 ? capacity : 1));
  if (bytes == nullptr) {
    *error = D88_ERR_MEMORY;
    return false;
  }
  size_t got = 0;
  for (;;) {
    // A full block ends the read only where the size was known; otherwise it proves nothing about
    // the end, and one more read has to come back short.
    if (got == capacity) {
      if (known >= 0) break;
      uint8_t* larger =
          static_cast<uint8_t*>(std::realloc(bytes, capacity * 2));
      if (larger == nullptr) {
        std::free(bytes);
        *error = D88_ERR_MEMORY;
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
    // A short read is the end or a failure; which of them is settled below the loop.
    if (read < step) break;
  }
  // A file of a known size that gives less was cut or failed as it was read.
  if (source.Failed() || (known >= 0 && got < static_cast<size_t>(known))) {
    std::free(bytes);
    *error = D88_ERR_IO;
    return false;
  }
  *out = bytes;
  *size = static_cast<int64_t>(got);
  return true;
}

}  // namespace

// The list's block is kept from one track to the next and only the count starts over, so a caller
// can pass one list for a whole disk. The walk's visitor is a plain function and reaches the list
// through `context`; returning false from it stops the walk.
bool ListTrack(D88Image& reader, int32_t track, RecordList* list) {
  list->count = 0;
  struct Into {
    RecordList* list;
    bool ok;
  } into = {list, true};
  reader.VisitTrackRecords(
      track,
      [](const TrackRecord& record, int32_t, void* context) {
        Into* to = static_cast<Into*>(context);
        if (to->list->count == to->list->capacity && !Grow(to->list)) {
          to->ok = false;
          return false;
        }
        to->list->records[to->list->count++] = record;
        return true;
      },
      &into, &list->end);
  return into.ok;
}

// Reads in steps of at most ReadStep, since ReadAt takes a 32-bit count. A size of 0 succeeds
// without reading; after a failure `dest` may hold the steps that came before it.
bool ReadRun(platform::ByteSource& source, int64_t offset, uint8_t* dest, int64_t size) {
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

// Does nothing once an edit is active, so every edit can begin with it. The final Reread moves the
// reader onto the edit's bytes, so that disk offsets and later changes refer to the same data.
bool StartEditing(d88_image* image) {
  if (image->edits.Active()) return true;
  platform::ByteSource* source = image->reader.Source();
  if (source == nullptr) {
    // A new image: no bytes yet.
    image->edits.Start(nullptr, 0, false);
  } else if (source->Bytes() != nullptr) {
    // The caller's bytes stay unchanged until d88_close: read in place.
    image->edits.Start(source->Bytes(), source->Size(), false);
  } else {
    uint8_t* bytes = nullptr;
    int64_t size = 0;
    int error = D88_OK;
    if (!ReadWhole(*source, &bytes, &size, &error))
      return Finish(image, error, false);
    image->edits.Start(bytes, size, true);
  }
  Reread(image);
  return true;
}

void Reread(d88_image* image) { image->reader.Open(image->edits); }

bool EditableDisk(d88_image* image, int disk, DiskInfo* info) {
  D88Image& reader = image->reader;
  if (disk < 0 || disk >= reader.DiskCount())
    return Finish(image, D88_ERR_ARGUMENT, false);
  if (!reader.GetDisk(disk, info)) return Finish(image, D88_ERR_IO, false);
  const int64_t size = StoredSize(*info);
  // The disk's header must lie inside its own size, as a rewrite starts from a copy of it.
  if (size < DiskHeaderSize) return Finish(image, D88_ERR_ARGUMENT, false);
  // A negative size means the end is not known, and the check is left out. Comparing with `end -
  // size` avoids adding to the offset: a disk of 700 bytes at 1000 in a file of 1600 is cut, as
  // 1000 > 900.
  const int64_t end = reader.ImageSize();
  if (end >= 0 && info->offset > end - size)
    return Finish(image, D88_ERR_TRUNCATED, false);
  return true;
}

bool CopyRecord(d88_image* image, const TrackRecord& record,
                DiskBuilder& builder) {
  // What a read gives of the record: a length field that runs past the
  // disk's end gives what lies before it, and the copy's field says so.
  int64_t start = 0;
  int64_t length = 0;
  if (!image->reader.RecordSpan(record, &start, &length)) {
    builder.Fail(DiskBuilder::Trouble::Missing);
    return false;
  }
  const int64_t size = SectorHeaderSize + length;
  uint8_t* place = builder.Extend(static_cast<size_t>(size));
  // The builder keeps its own failure, which ends RewriteDisk's loop over the tracks, so this is
  // not reported as a missing byte.
  if (place == nullptr) return true;
  if (!ReadRun(*image->reader.Source(), record.offset, place, size)) {
    builder.Fail(DiskBuilder::Trouble::Missing);
    return false;
  }
  // The field is little-endian and has to match the bytes copied: a length of 300 is stored as 44,
  // then 1 (44 + 256).
  place[DataLengthOffset] = static_cast<uint8_t>(length);
  place[DataLengthOffset + 1] = static_cast<uint8_t>(length >> 8);
  return true;
}

// An empty track needs no end mark, and neither does one whose walk stopped at its own sector
// count.
void EndWalk(d88_image* image, const RecordList& list, DiskBuilder& builder) {
  if (list.count == 0 || list.end == WalkEnd::Counted) return;
  uint8_t* header = builder.Extend(SectorHeaderSize);
  if (header == nullptr) return;
  std::memset(header, 0, SectorHeaderSize);
  if (list.end != WalkEnd::CountZero) return;
  // The record that ended the walk lies right behind the last one's data: with that record at
  // 5080, a 16-byte header and 256 bytes of data, at 5352. Its stored header is kept, but its
  // length becomes 0 because no data is copied with it.
  const TrackRecord& last = list.records[list.count - 1];
  if (!ReadRun(*image->reader.Source(),
               last.offset + SectorHeaderSize + last.length, header,
               SectorHeaderSize))
    builder.Fail(DiskBuilder::Trouble::Missing);
  header[DataLengthOffset] = header[DataLengthOffset + 1] = 0;
}

// Builds the whole disk in a separate block before touching the edit, so a failure on any track
// leaves the old bytes in place. Each track comes either from `writer` or from copies of the
// records that the walk finds.
int RewriteDisk(d88_image* image, int disk, TrackWriter writer, void* context) {
  if (!StartEditing(image)) return 0;
  DiskInfo info;
  if (!EditableDisk(image, disk, &info)) return 0;
  uint8_t header[DiskHeaderSize];
  D88Image& reader = image->reader;
  // ListTrack and CopyRecord work on the selected disk, so the selection must come before the
  // loop.
  if (!reader.ReadDiskHeader(disk, header) || !Select(image, disk))
    return Finish(image, D88_ERR_IO, 0);
  DiskBuilder builder(header);
  builder.Reserve(static_cast<size_t>(StoredSize(info)));
  RecordList list;
  for (int32_t track = 0; track < MaxTracks && builder.Ok(); ++track) {
    builder.BeginTrack(track);
    if (writer(track, builder, context)) continue;
    if (!ListTrack(reader, track, &list))
      builder.Fail(DiskBuilder::Trouble::Memory);
    for (int32_t i = 0;
         i < list.count && CopyRecord(image, list.records[i], builder); ++i) {
    }
    EndWalk(image, list, builder);
  }
  int64_t size = 0;
  // Troubles met along the way are kept in the builder and turned into an error only here, after
  // Finish.
  uint8_t* block = builder.Finish(&size);
  switch (builder.Why()) {
    case DiskBuilder::Trouble::None:
      break;
    case DiskBuilder::Trouble::Memory:
      return Finish(image, D88_ERR_MEMORY, 0);
    case DiskBuilder::Trouble::TooLarge:
      return Finish(image, D88_ERR_ARGUMENT, 0);
    case DiskBuilder::Trouble::Missing:
      return Finish(image, D88_ERR_TRUNCATED, 0);
  }
  // The range replaced is the old disk's, by its stored size, while the new block may be shorter
  // or longer. Disks behind it may therefore move, and the reader must reread the image before any
  // offset is used again.
  if (!image->edits.Replace(info.offset, info.offset + StoredSize(info), block,
                            size, true))
    return Finish(image, D88_ERR_MEMORY, 0);
  Reread(image);
  return 1;
}

// The caller gives up `block` with the call, even when it fails, so each early return here frees
// it first.
int AppendDisk(d88_image* image, uint8_t* block, int64_t size, bool canonical) {
  if (!StartEditing(image)) {
    std::free(block);
    return -1;
  }
  D88Image& reader = image->reader;
  const int32_t count = reader.DiskCount();
  int64_t end = 0;
  if (count > 0) {
    DiskInfo last;
    if (!reader.GetDisk(count - 1, &last)) {
      std::free(block);
      return Finish(image, D88_ERR_IO, -1);
    }
    // The new disk goes where the last one's size field says it ends; an image of no disks keeps
    // 0.
    end = last.offset + StoredSize(last);
  }
  if (count >= MaxDisks || (count > 0 && end <= 0)) {
    std::free(block);
    return Finish(image, D88_ERR_ARGUMENT, -1);
  }
  // Behind a cut disk there is no place for another.
  if (end > image->edits.Size()) {
    std::free(block);
    return Finish(image, D88_ERR_TRUNCATED, -1);
  }
  // Whatever lies behind the last disk is replaced too: with that disk ending at 5000 in an image
  // of 5200 bytes, the last 200 go.
  if (!image->edits.Replace(end, image->edits.Size(), block, size, canonical))
    return Finish(image, D88_ERR_MEMORY, -1);
  Reread(image);
  // The count from before the append is the new disk's index.
  return count;
}

}  // namespace d88
