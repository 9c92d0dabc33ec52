// The records of a disk, listed once, and each sector's verdict.
#include "fs/volume.h"

#include <cstring>

namespace fs {

using d88::Error;

namespace {

// The bytes of a record's header before its data.
constexpr uint64_t SectorHeader = 16;

}  // namespace

d88::Error Volume::Load(d88::Core& image, int disk) {
  core = &image;
  Forget();
  records.Clear();
  held.Clear();
  tracks = 0;
  d88_disk_info info;
  if (image.GetDisk(disk, &info) != Error::Ok) return Error::Argument;
  // Room for the records at once, as many as the disk's size field gives
  // room for at 256 bytes a sector (the most these file systems have),
  // within a bound that a size field of gigabytes cannot pass: the
  // records grow past it where a disk holds more.
  constexpr uint32_t MostAtOnce = 1 << 15;
  const uint32_t expected = info.size / (SectorHeader + 256) + 64;
  const size_t room = expected < MostAtOnce ? expected : MostAtOnce;
  if (!records.Reserve(room) || !held.Reserve(room)) return Error::Memory;
  // Each track listed straight into the records, with room for any track
  // a disk of these file systems has; a longer one is listed again.
  constexpr int Room = 64;
  for (int32_t track = 0; track < d88::MaxTracks; ++track) {
    const int32_t first = records.Count();
    start[track] = first;
    ordered[track] = false;
    contiguous[track] = false;
    if (!records.Resize(static_cast<size_t>(first) + Room))
      return Error::Memory;
    int count = 0;
    Error walked =
        image.TrackRecords(disk, track, records.Data() + first, Room, &count);
    if (walked == Error::Argument || walked == Error::Io) return walked;
    if (count > Room) {
      if (!records.Resize(static_cast<size_t>(first) + count))
        return Error::Memory;
      int again = 0;
      walked = image.TrackRecords(disk, track, records.Data() + first, count,
                                  &again);
      if (walked == Error::Io) return walked;
      // The second walk meets what the first met: a count that differs can
      // only come from a file that changed under the image.
      if (again < count) count = again;
    }
    records.Resize(static_cast<size_t>(first) + count);
    if (count == 0) continue;
    tracks = track + 1;
    const Error judged = JudgeTrack(track);
    if (judged != Error::Ok) return judged;
  }
  start[d88::MaxTracks] = records.Count();
  return Error::Ok;
}

d88::Error Volume::JudgeTrack(int32_t track) {
  const int32_t first = start[track];
  const int32_t end = records.Count();
  // How much of each record's data the file holds. The data that ends
  // where the track's last record's does or before is held whole where
  // that record's is: the disk and the file reach that far. Only other
  // records (a cut file, records out of file order) are asked for.
  const d88_record& last = records[end - 1];
  size_t lastHeld = 0;
  const Error read = HeldLength(last, &lastHeld);
  if (read != Error::Ok) return read;
  const uint64_t reach =
      lastHeld == last.length ? last.offset + SectorHeader + last.length : 0;
  // Whether the track holds its sectors as 1, 2, 3 ... in order, and
  // whether any number R comes twice.
  if (!held.Resize(static_cast<size_t>(end))) return Error::Memory;
  bool inOrder = true;
  bool repeats = false;
  bool together = true;
  uint32_t seen[256 / 32] = {};
  for (int32_t i = first; i < end; ++i) {
    const d88_record& record = records[i];
    size_t length = record.length;
    if (record.offset + SectorHeader + length > reach) {
      const Error again = HeldLength(record, &length);
      if (again != Error::Ok) return again;
    }
    held[i] = {length, false};
    together = together && length == record.length &&
               (i == first ||
                records[i - 1].offset + SectorHeader + records[i - 1].length ==
                    record.offset);
    inOrder = inOrder && record.r == i - first + 1;
    const uint32_t bit = 1u << (record.r % 32);
    repeats = repeats || (seen[record.r / 32] & bit) != 0;
    seen[record.r / 32] |= bit;
  }
  ordered[track] = inOrder;
  // A track's data read as one span: its records back to back, held whole,
  // within the longest span one record's length can give.
  contiguous[track] =
      together && last.offset + last.length - records[first].offset <= 0xFFFF;
  if (!repeats) return Error::Ok;
  // Each record whose ID the track holds again later with other data.
  for (int32_t i = first; i < end; ++i)
    for (int32_t j = i + 1; j < end && !held[i].twice; ++j) {
      if (!SameId(records[i], records[j])) continue;
      bool same = true;
      const Error compared = SameData(i, j, &same);
      if (compared != Error::Ok) return compared;
      held[i].twice = !same;
    }
  return Error::Ok;
}

d88::Error Volume::HeldLength(const d88_record& record, size_t* length) const {
  const void* bytes = nullptr;
  *length = 0;
  Forget();
  const Error read = core->RecordData(record, &bytes, length);
  return read == Error::Io ? read : Error::Ok;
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
  // Most tracks hold their sectors in order from 1.
  if (count == 0) return nullptr;
  if (ordered[track]) return r >= 1 && r <= count ? &list[r - 1] : nullptr;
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

d88::Error Volume::SameData(int32_t a, int32_t b, bool* same) {
  *same = records[a].length == records[b].length &&
          held[a].length == held[b].length;
  if (!*same || held[a].length == 0) return Error::Ok;
  Forget();
  // The first record's bytes kept aside: the read of the second may move
  // the reader's window.
  const void* bytes = nullptr;
  size_t length = 0;
  Error read = core->RecordData(records[a], &bytes, &length);
  if (read == Error::Io) return read;
  if (!kept.Resize(length)) return Error::Memory;
  if (length > 0) std::memcpy(kept.Data(), bytes, length);
  read = core->RecordData(records[b], &bytes, &length);
  if (read == Error::Io) return read;
  *same = length == static_cast<size_t>(kept.Count()) &&
          (length == 0 || std::memcmp(kept.Data(), bytes, length) == 0);
  return Error::Ok;
}

Verdict Volume::Read(int32_t track, int32_t r, uint8_t* dest, int32_t size,
                     d88_fs_sector* id, d88::Error* error) {
  const Verdict verdict = Judge(track, r, size, id);
  Forget();
  Copy(track, r, dest, size, error);
  return verdict;
}

const uint8_t* Volume::TrackData(int32_t track) const {
  if (cachedTrack == track) return cachedBase;
  cachedTrack = -1;
  if (!contiguous[track]) return nullptr;
  const d88_record& first = records[start[track]];
  const d88_record& last = records[start[track + 1] - 1];
  // The track's data from its first record's on, as one record's data
  // that runs to the end of the last's; the headers between lie inside.
  d88_record span = first;
  span.length = static_cast<uint16_t>(last.offset + last.length - first.offset);
  const void* bytes = nullptr;
  size_t length = 0;
  if (core->RecordData(span, &bytes, &length) != Error::Ok ||
      length < span.length)
    return nullptr;
  cachedTrack = track;
  cachedBase = static_cast<const uint8_t*>(bytes);
  return cachedBase;
}

size_t Volume::Copy(int32_t track, int32_t r, uint8_t* dest, int32_t size,
                    d88::Error* error) const {
  const d88_record* found = Find(track, r);
  size_t got = 0;
  if (found != nullptr) {
    const Held& own = held[static_cast<int32_t>(found - records.Data())];
    const uint8_t* base = TrackData(track);
    const void* bytes = nullptr;
    size_t length = 0;
    if (base != nullptr) {
      bytes = base + (found->offset - records[start[track]].offset);
      length = own.length;
    } else if (core->RecordData(*found, &bytes, &length) == Error::Io) {
      if (*error == Error::Ok || *error == Error::Truncated) *error = Error::Io;
      length = 0;
    }
    got =
        length < static_cast<size_t>(size) ? length : static_cast<size_t>(size);
    if (got > 0) std::memcpy(dest, bytes, got);
    // The file ended inside the bytes the sector was to give.
    if (own.length < found->length && got < static_cast<size_t>(size) &&
        *error == Error::Ok)
      *error = Error::Truncated;
  }
  std::memset(dest + got, 0, static_cast<size_t>(size) - got);
  return got;
}

}  // namespace fs
