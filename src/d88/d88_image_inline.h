// The reader's steps that every walk and read takes, inline: a scan of a
// whole image takes them once per record. Included by d88_image.h alone.
#ifndef D88_D88_IMAGE_INLINE_H_
#define D88_D88_IMAGE_INLINE_H_

namespace d88 {

inline const uint8_t* D88Image::SectorHeaderAt(int64_t position, WalkEnd* end) {
  // A track whose counts run past its disk ends there: what follows is the
  // next disk's header, not records.
  if (position > diskEnd - SectorHeaderSize) {
    *end = WalkEnd::DiskEnd;
    return nullptr;
  }
  stream.MoveTo(position);
  const uint8_t* header = stream.Peek(SectorHeaderSize);
  if (header == nullptr) {
    NoteShortRead(position + SectorHeaderSize);
    *end = WalkEnd::FileEnd;
  }
  return header;
}

inline bool D88Image::NextRecord(RecordCursor* cursor, TrackRecord* record) {
  if (cursor->end != WalkEnd::None) return false;
  const uint8_t* header = SectorHeaderAt(cursor->position, &cursor->end);
  if (header == nullptr) return false;
  if (ReadLE16(header + SectorCountOffset) == 0) {
    cursor->end = WalkEnd::CountZero;
    return false;
  }
  DecodeRecord(header, cursor->position, record);
  if (cursor->index == record->count - 1) cursor->end = WalkEnd::Counted;
  cursor->position += SectorHeaderSize + record->length;
  ++cursor->index;
  return true;
}

inline bool D88Image::RecordSpan(const TrackRecord& record, int64_t* start,
                                 int64_t* length) const {
  // Compared without adding to the caller's offset, which may be anything.
  if (diskOffset < 0 || record.offset < diskOffset + headerSize ||
      record.offset > diskEnd - SectorHeaderSize)
    return false;
  *start = record.offset + SectorHeaderSize;
  const int64_t room = diskEnd - *start;
  *length = record.length < room ? record.length : room;
  return true;
}

inline const uint8_t* D88Image::RecordData(const TrackRecord& record,
                                           int32_t max, int32_t* length) {
  int64_t start = 0;
  int64_t want = 0;
  if (!stream.IsOpen() || !RecordSpan(record, &start, &want)) {
    *length = -1;
    return nullptr;
  }
  if (want > max) want = max;
  const uint8_t* data = stream.At(start, static_cast<int32_t>(want), length);
  if (*length < want) NoteShortRead(start + want);
  return *length > 0 ? data : nullptr;
}

}  // namespace d88

#endif  // D88_D88_IMAGE_INLINE_H_
