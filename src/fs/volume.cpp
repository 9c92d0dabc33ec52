// The records of a disk, listed once, and each sector's verdict.
#include "fs/volume.h"

#include <cstring>

namespace fs {

using d88::Error;

d88::Error Volume::Load(d88::Core& image, int disk) {
  core = &image;
  records.Clear();
  tracks = 0;
  for (int32_t track = 0; track < d88::MaxTracks; ++track) {
    start[track] = records.Count();
    int count = 0;
    Error listed = image.TrackRecords(disk, track, nullptr, 0, &count);
    if (listed == Error::Argument || listed == Error::Io) return listed;
    if (count == 0) continue;
    const int32_t first = records.Count();
    if (!records.Resize(static_cast<size_t>(first) + count))
      return Error::Memory;
    int again = 0;
    listed =
        image.TrackRecords(disk, track, records.Data() + first, count, &again);
    if (listed == Error::Io) return listed;
    // The second walk meets what the first met: a count that differs can
    // only come from a file that changed under the image.
    if (again < count) records.Resize(static_cast<size_t>(first) + again);
    if (records.Count() > first) tracks = track + 1;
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
  if (found->length < size) return Verdict::Missing;
  if (found->status != 0x00 && found->status != 0x10) return Verdict::Failed;
  int32_t count = 0;
  const d88_record* list = TrackRecords(track, &count);
  const d88_record* end = list + count;
  for (const d88_record* later = found + 1; later < end; ++later) {
    if (later->c != found->c || later->h != found->h || later->r != found->r ||
        later->n != found->n)
      continue;
    if (later->length != found->length) return Verdict::Twice;
    // Two copies of one ID: the first's bytes kept while the second's are
    // read, since a file's buffer holds one record's at a time.
    const void* data = nullptr;
    size_t length = 0;
    if (core->RecordData(*found, &data, &length) != Error::Ok) continue;
    if (!scratch.Resize(length)) continue;
    if (length > 0) std::memcpy(scratch.Data(), data, length);
    size_t otherLength = 0;
    if (core->RecordData(*later, &data, &otherLength) != Error::Ok) continue;
    if (otherLength != length ||
        (length > 0 && std::memcmp(scratch.Data(), data, length) != 0))
      return Verdict::Twice;
  }
  return Verdict::Fine;
}

Verdict Volume::Read(int32_t track, int32_t r, uint8_t* dest, int32_t size,
                     d88_fs_sector* id, d88::Error* error) {
  const Verdict verdict = Judge(track, r, size, id);
  std::memset(dest, 0, static_cast<size_t>(size));
  const d88_record* found = Find(track, r);
  if (found == nullptr) return verdict;
  size_t got = 0;
  const Error read =
      core->ReadRecord(*found, dest, static_cast<size_t>(size), &got);
  if (read != Error::Ok && *error == Error::Ok) *error = read;
  if (got < static_cast<size_t>(size) && verdict == Verdict::Fine)
    return Verdict::Missing;
  return verdict;
}

}  // namespace fs
