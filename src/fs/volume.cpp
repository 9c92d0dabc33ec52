// The records of a disk, listed once, and each sector's verdict.
#include "fs/volume.h"

#include <cstring>

namespace fs {

using d88::Error;

d88::Error Volume::Load(d88::Core& image, int disk) {
  records.Clear();
  held.Clear();
  data.Clear();
  tracks = 0;
  // Room for the disk's data at once, as its size field gives it, up to
  // the largest disk of these file systems and its headers: a size field
  // of gigabytes asks for no more, and the data grows past it where a
  // disk holds more.
  d88_disk_info info;
  if (image.GetDisk(disk, &info) != Error::Ok) return Error::Argument;
  constexpr uint32_t MaxRoom = 2 * 1024 * 1024;
  if (!data.Reserve(info.size < MaxRoom ? info.size : MaxRoom))
    return Error::Memory;
  // A track's records listed once into this room, which holds any track a
  // disk of these file systems has; a longer one is listed again.
  constexpr int Room = 64;
  d88_record listed[Room];
  for (int32_t track = 0; track < d88::MaxTracks; ++track) {
    start[track] = records.Count();
    int count = 0;
    Error walked = image.TrackRecords(disk, track, listed, Room, &count);
    if (walked == Error::Argument || walked == Error::Io) return walked;
    if (count == 0) continue;
    const int32_t first = records.Count();
    if (!records.Resize(static_cast<size_t>(first) + count))
      return Error::Memory;
    if (count <= Room) {
      std::memcpy(records.Data() + first, listed,
                  sizeof(d88_record) * static_cast<size_t>(count));
    } else {
      int again = 0;
      walked = image.TrackRecords(disk, track, records.Data() + first, count,
                                  &again);
      if (walked == Error::Io) return walked;
      // The second walk meets what the first met: a count that differs can
      // only come from a file that changed under the image.
      if (again < count) records.Resize(static_cast<size_t>(first) + again);
    }
    if (records.Count() > first) tracks = track + 1;
    // The track's data, while the reader's window holds the track.
    for (int32_t i = first; i < records.Count(); ++i) {
      const void* bytes = nullptr;
      size_t length = 0;
      const Error read = image.RecordData(records[i], &bytes, &length);
      if (read == Error::Io) return read;
      const size_t at = static_cast<size_t>(data.Count());
      if (!data.Resize(at + length) || !held.Push({at, length, false}))
        return Error::Memory;
      if (length > 0) std::memcpy(data.Data() + at, bytes, length);
    }
    // Each record whose ID the track holds again later with other data.
    for (int32_t i = first; i < records.Count(); ++i)
      for (int32_t j = i + 1; j < records.Count() && !held[i].twice; ++j)
        held[i].twice = SameId(records[i], records[j]) && !SameData(i, j);
  }
  start[d88::MaxTracks] = records.Count();
  return Error::Ok;
}

const d88_record* Volume::TrackRecords(int32_t track, int32_t* count) const {
  *count = 0;
  if (track < 0 || track >= d88::MaxTracks) return nullptr;
  *count = start[track + 1] - start[track];
  return records.Data() + start[track];
}

const d88_record* Volume::Find(int32_t track, int32_t r) const {
  int32_t count = 0;
  const d88_record* list = TrackRecords(track, &count);
  // Most tracks hold their sectors in order from 1: the guess first.
  if (r >= 1 && r <= count && list[r - 1].r == r) {
    for (int32_t i = 0; i < r - 1; ++i)
      if (list[i].r == r) return &list[i];
    return &list[r - 1];
  }
  for (int32_t i = 0; i < count; ++i)
    if (list[i].r == r) return &list[i];
  return nullptr;
}

Verdict Volume::Judge(int32_t track, int32_t r, int32_t size,
                      d88_fs_sector* id) {
  id->track = -1;
  id->c = id->h = id->n = 0;
  id->r = static_cast<uint8_t>(r);
  const d88_record* found = Find(track, r);
  if (found == nullptr) {
    id->track = track;
    return Verdict::Missing;
  }
  id->track = track;
  id->c = found->c;
  id->h = found->h;
  id->n = found->n;
  const Held& own = held[static_cast<int32_t>(found - records.Data())];
  if (found->length < size || own.length < static_cast<size_t>(size))
    return Verdict::Missing;
  if (found->status != 0x00 && found->status != 0x10) return Verdict::Failed;
  return own.twice ? Verdict::Twice : Verdict::Fine;
}

bool Volume::SameId(const d88_record& a, const d88_record& b) {
  return a.c == b.c && a.h == b.h && a.r == b.r && a.n == b.n;
}

bool Volume::SameData(int32_t a, int32_t b) const {
  const Held& one = held[a];
  const Held& other = held[b];
  return records[a].length == records[b].length && one.length == other.length &&
         (one.length == 0 ||
          std::memcmp(data.Data() + one.at, data.Data() + other.at,
                      one.length) == 0);
}

Verdict Volume::Read(int32_t track, int32_t r, uint8_t* dest, int32_t size,
                     d88_fs_sector* id, d88::Error* error) {
  const Verdict verdict = Judge(track, r, size, id);
  Copy(track, r, dest, size, error);
  return verdict;
}

size_t Volume::Copy(int32_t track, int32_t r, uint8_t* dest, int32_t size,
                    d88::Error* error) const {
  const d88_record* found = Find(track, r);
  size_t got = 0;
  if (found != nullptr) {
    const Held& own = held[static_cast<int32_t>(found - records.Data())];
    got = own.length < static_cast<size_t>(size) ? own.length
                                                 : static_cast<size_t>(size);
    if (got > 0) std::memcpy(dest, data.Data() + own.at, got);
    // The file ended inside the bytes the sector was to give.
    if (own.length < found->length && got < static_cast<size_t>(size) &&
        *error == Error::Ok)
      *error = Error::Truncated;
  }
  std::memset(dest + got, 0, static_cast<size_t>(size) - got);
  return got;
}

}  // namespace fs
