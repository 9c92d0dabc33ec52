// Raw images, a disk's sectors back to back in cylinder, head and sector
// order: their geometries by size, disks made from them, and disks given as
// them.
#include <algorithm>
#include <cstring>

#include "d88/core.h"

namespace d88 {

namespace {

// A raw image's geometry, found by its size (the table in d88.h).
struct RawGeometry {
  int64_t size;
  uint8_t media;
  int32_t cylinders, sectors, n;
};

constexpr RawGeometry RawGeometries[] = {
    {327680, 0x00, 40, 16, 1}, {655360, 0x10, 80, 16, 1},
    {737280, 0x10, 80, 9, 2},  {1228800, 0x20, 80, 15, 2},
    {1261568, 0x20, 77, 8, 3}, {1474560, 0x20, 80, 18, 2},
};
constexpr int32_t Heads = 2;

const RawGeometry* GeometryOfSize(size_t size) {
  for (const RawGeometry& geometry : RawGeometries)
    if (static_cast<uint64_t>(geometry.size) == size) return &geometry;
  return nullptr;
}

// The row for `sectors` of size code `n` with the fewest tracks no fewer
// than `tracks`, else the one with the most: the layout a disk is checked
// against.
const RawGeometry* GeometryOfSectors(int32_t sectors, int32_t n,
                                     int32_t tracks) {
  const RawGeometry* best = nullptr;
  for (const RawGeometry& geometry : RawGeometries) {
    if (geometry.sectors != sectors || geometry.n != n) continue;
    const int32_t rows = geometry.cylinders * Heads;
    const int32_t bestRows = best != nullptr ? best->cylinders * Heads : 0;
    if (best == nullptr ||
        (bestRows < tracks ? rows > bestRows
                           : rows >= tracks && rows < bestRows))
      best = &geometry;
  }
  return best;
}

}  // namespace

Error Core::AddRawDisk(const uint8_t* bytes, size_t size, const char* name,
                       int* index) {
  Begin();
  *index = -1;
  const RawGeometry* geometry = GeometryOfSize(size);
  if (geometry == nullptr || bytes == nullptr ||
      (name != nullptr && std::strlen(name) > DiskNameSize))
    return Done(Error::Argument);
  uint8_t header[DiskHeaderSize] = {};
  if (name != nullptr) std::memcpy(header, name, std::strlen(name));
  header[MediaTypeOffset] = geometry->media;
  DiskBuilder builder(header);
  const int32_t length = 128 << geometry->n;
  const uint8_t* from = bytes;
  TrackRecord record;
  record.n = static_cast<uint8_t>(geometry->n);
  record.count = static_cast<uint16_t>(geometry->sectors);
  record.length = static_cast<uint16_t>(length);
  for (int32_t track = 0; track < geometry->cylinders * Heads; ++track) {
    builder.BeginTrack(track);
    record.c = static_cast<uint8_t>(track / Heads);
    record.h = static_cast<uint8_t>(track % Heads);
    for (int32_t r = 1; r <= geometry->sectors; ++r) {
      record.r = static_cast<uint8_t>(r);
      builder.AppendRecord(record, from);
      from += length;
    }
  }
  int64_t built = 0;
  uint8_t* block = builder.TakeDisk(&built);
  if (block == nullptr) return Done(Error::Memory);
  return AppendDisk(block, built, true, index);
}

Error Core::DiskRaw(int disk, uint8_t* dest, size_t max, size_t* size) {
  Begin();
  *size = 0;
  if (Select(disk) != Error::Ok) return Done(Error::Argument);
  // Fails on a sector that keeps the disk from a raw layout: record `index`
  // of `track`, or a missing one (index -1).
  const auto notRaw = [&](int track, int c, int h, int r, int n, int index) {
    NameFault(disk, track, static_cast<uint8_t>(c), static_cast<uint8_t>(h),
              static_cast<uint8_t>(r), static_cast<uint8_t>(n), index);
    return Done(Error::Geometry);
  };
  RecordList list;
  // The layout from the tracks that hold a record and the first track's
  // records. A track the table points at whose walk finds none (a record
  // of count 0, as some images hold beyond a disk's last track) is
  // not counted: beyond the layout's rows it is passed over. Each walk
  // stops at the track's first record.
  const auto first = [](const TrackRecord&, int32_t, void*) { return false; };
  int32_t tracks = 0;
  for (int32_t t = 0; t < MaxTracks; ++t)
    if (reader.VisitTrackRecords(t, first, nullptr) > 0) tracks = t + 1;
  if (!ListTrack(reader, 0, &list)) return Done(Error::Memory);
  if (list.records.Count() == 0) return notRaw(0, 0, 0, 1, 0, -1);
  const RawGeometry* geometry =
      GeometryOfSectors(list.records.Count(), list.records[0].n, tracks);
  if (geometry == nullptr) {
    // No row holds such a track: its first record is where it parts.
    const TrackRecord& first = list.records[0];
    return notRaw(0, first.c, first.h, first.r, first.n, 0);
  }
  const int32_t rows = geometry->cylinders * Heads;
  const int32_t length = 128 << geometry->n;
  const size_t total = static_cast<size_t>(geometry->size);
  const bool copy = dest != nullptr && max >= total;
  uint8_t* to = dest;
  for (int32_t t = 0; t < MaxTracks; ++t) {
    if (!ListTrack(reader, t, &list)) return Done(Error::Memory);
    if (t >= rows) {
      if (list.records.Count() > 0) {
        const TrackRecord& extra = list.records[0];
        return notRaw(t, extra.c, extra.h, extra.r, extra.n, 0);
      }
      continue;
    }
    // Each sector number once, of the one size, read fine.
    int32_t at[256];
    std::fill(at, at + 256, -1);
    for (int32_t i = 0; i < list.records.Count(); ++i) {
      const TrackRecord& record = list.records[i];
      if (record.r < 1 || record.r > geometry->sectors || at[record.r] >= 0 ||
          record.n != geometry->n || record.length != length || record.Failed())
        return notRaw(t, record.c, record.h, record.r, record.n, i);
      at[record.r] = i;
    }
    for (int32_t r = 1; r <= geometry->sectors; ++r) {
      if (at[r] < 0) return notRaw(t, t / Heads, t % Heads, r, geometry->n, -1);
      if (!copy) continue;
      if (reader.ReadRecord(list.records[at[r]], to, length) != length)
        return Done(reader.Trouble() == ReadTrouble::Failed ? Error::Io
                                                            : Error::Truncated);
      to += length;
    }
  }
  *size = total;
  if (max < total) return Done(max == 0 ? Error::Ok : Error::Argument);
  return Done(Error::Ok);
}

}  // namespace d88
