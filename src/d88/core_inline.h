// The core's steps that every operation takes, and the reads of a record's
// data that a scan makes once per record, inline. Included by core.h alone.
#ifndef D88_CORE_INLINE_H_
#define D88_CORE_INLINE_H_

#include <cstring>

namespace d88 {

// Every call takes these steps: inline, as a scan makes a call a record.

inline void Core::Begin() {
  faultNamed = false;
  reader.ClearTrouble();
}

inline Error Core::Done(Error code) const {
  switch (reader.Trouble()) {
    case ReadTrouble::Failed:
      return Error::Io;
    case ReadTrouble::Cut:
      return Error::Truncated;
    case ReadTrouble::None:
      break;
  }
  return code;
}

inline Error Core::Select(int disk) {
  if (disk < 0 || disk >= diskCount) return Done(Error::Argument);
  if (reader.CurrentDisk() == disk || reader.SelectDisk(disk)) return Error::Ok;
  return Done(Error::Io);
}

inline Error Core::SelectTrack(int disk, int track) {
  const Error selected = Select(disk);
  if (selected != Error::Ok) return selected;
  if (track < 0 || track >= MaxTracks) return Done(Error::Argument);
  return Error::Ok;
}

// A record's data read at its offset, as a scan takes it, record by record.

inline Error Core::TakeRecord(const d88_record& record, TrackRecord* out) {
  if (record.index < 0 || record.offset > static_cast<uint64_t>(INT64_MAX) ||
      SelectTrack(record.disk, record.track) != Error::Ok)
    return Done(Error::Argument);
  // The read takes its offset and length alone.
  out->offset = static_cast<int64_t>(record.offset);
  out->length = record.length;
  return Error::Ok;
}

inline Error Core::ReadRecord(const d88_record& record, uint8_t* dest,
                              size_t max, size_t* got) {
  Begin();
  report = {-1, -1, -1, -1};
  *got = 0;
  TrackRecord asked;
  const Error taken = TakeRecord(record, &asked);
  if (taken != Error::Ok) return taken;
  int32_t length = 0;
  const uint8_t* data = reader.RecordData(
      asked, max > INT32_MAX ? INT32_MAX : static_cast<int32_t>(max), &length);
  if (length < 0) return Done(Error::Argument);
  if (length > 0) std::memcpy(dest, data, static_cast<size_t>(length));
  *got = static_cast<size_t>(length);
  return Done(Error::Ok);
}

inline Error Core::RecordData(const d88_record& record, const void** data,
                              size_t* length) {
  Begin();
  report = {-1, -1, -1, -1};
  *data = nullptr;
  *length = 0;
  TrackRecord asked;
  const Error taken = TakeRecord(record, &asked);
  if (taken != Error::Ok) return taken;
  int32_t got = 0;
  const uint8_t* bytes = reader.RecordData(asked, INT32_MAX, &got);
  if (got < 0) return Done(Error::Argument);
  *data = bytes;
  *length = static_cast<size_t>(got);
  return Done(Error::Ok);
}

// The public structs and the reader's, one field at a time, in one place:
// inline, since a listing takes the step for each record.
inline d88_record PublicRecord(const TrackRecord& record, int disk, int track,
                               int index) {
  d88_record out;
  out.c = record.c;
  out.h = record.h;
  out.r = record.r;
  out.n = record.n;
  out.count = record.count;
  out.density = record.density;
  out.deleted = record.deleted;
  out.status = record.status;
  out.reserved = 0;
  out.length = record.length;
  out.index = index;
  out.offset = static_cast<uint64_t>(record.offset);
  out.disk = disk;
  out.track = track;
  return out;
}

inline TrackRecord ReaderRecord(const d88_record& record) {
  TrackRecord out;
  out.c = record.c;
  out.h = record.h;
  out.r = record.r;
  out.n = record.n;
  out.count = record.count;
  out.density = record.density;
  out.deleted = record.deleted;
  out.status = record.status;
  out.length = record.length;
  out.offset = static_cast<int64_t>(record.offset);
  return out;
}

}  // namespace d88

#endif  // D88_CORE_INLINE_H_
