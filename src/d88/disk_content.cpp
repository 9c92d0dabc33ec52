// The bytes a disk's content hash covers: each track's records in the
// order of their IDs and data, so that two dumps of the same sectors under
// other headers give the same bytes.
#include <algorithm>
#include <cstring>

#include "d88/core.h"

namespace d88 {

namespace {

// A record of a track and the bytes read of its data.
struct Entry {
  const TrackRecord* record;
  const uint8_t* data;
  int32_t length;
};

// The content hash's order: by ID, then by data.
bool ContentBefore(const Entry& a, const Entry& b) {
  const uint8_t ida[] = {a.record->c, a.record->h, a.record->r, a.record->n};
  const uint8_t idb[] = {b.record->c, b.record->h, b.record->r, b.record->n};
  const int id = std::memcmp(ida, idb, sizeof ida);
  if (id != 0) return id < 0;
  const int32_t common = a.length < b.length ? a.length : b.length;
  const int bytes =
      common > 0 ? std::memcmp(a.data, b.data, static_cast<size_t>(common)) : 0;
  return bytes != 0 ? bytes < 0 : a.length < b.length;
}

}  // namespace

Error Core::DiskContent(int disk, ContentSink sink, void* context) {
  Begin();
  if (Select(disk) != Error::Ok) return Done(Error::Argument);
  RecordList list;
  Array<uint8_t> data;
  Array<Entry> entries;
  for (int32_t t = 0; t < MaxTracks; ++t) {
    if (!ListTrack(reader, t, &list)) return Done(Error::Memory);
    const int32_t count = list.records.Count();
    if (count == 0) continue;
    // The track's data, each record's behind the one before, then sorted.
    size_t bytes = 0;
    for (int32_t i = 0; i < count; ++i) bytes += list.records[i].length;
    if (!data.Reserve(bytes > 0 ? bytes : 1) ||
        !entries.Resize(static_cast<size_t>(count)))
      return Done(Error::Memory);
    uint8_t* at = data.Data();
    for (int32_t i = 0; i < count; ++i) {
      const TrackRecord& record = list.records[i];
      const int32_t got = reader.ReadRecord(record, at, record.length);
      entries[i] = {&record, at, got};
      at += got;
      if (got < record.length && reader.Trouble() != ReadTrouble::None)
        return Done(reader.Trouble() == ReadTrouble::Failed ? Error::Io
                                                            : Error::Truncated);
    }
    std::stable_sort(entries.Data(), entries.Data() + count, ContentBefore);
    for (int32_t i = 0; i < count; ++i) {
      const Entry& entry = entries[i];
      const uint8_t head[] = {entry.record->c,
                              entry.record->h,
                              entry.record->r,
                              entry.record->n,
                              static_cast<uint8_t>(entry.length),
                              static_cast<uint8_t>(entry.length >> 8)};
      sink(head, sizeof head, context);
      if (entry.length > 0)
        sink(entry.data, static_cast<size_t>(entry.length), context);
    }
  }
  return Done(Error::Ok);
}

}  // namespace d88
