// The C interface's raw images and a disk's content: disks made from and
// given as raw sector dumps, and the bytes that the content hash covers.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "d88/c_handle.h"
#include "d88/image_edits.h"

using d88::Begin;
using d88::DiskBuilder;
using d88::Finish;

namespace {

// A raw image's geometry, found by its size.
struct RawGeometry {
  // Equals cylinders * 2 heads * sectors * (128 << n): the first row gives 40 * 2 * 16 * 256 =
  // 327680. The raw disk functions step through their buffers relying on this, so a new row must
  // keep to it.
  int64_t size;
  uint8_t media;
  int32_t cylinders, sectors, n;
};

// No two rows share a size, so a size names one row. Sector count and size code do not: 16 sectors
// of code 1 fit both 40 and 80 cylinders, which is why GeometryOfSectors also takes the tracks.
constexpr RawGeometry RawGeometries[] = {
    {327680, 0x00, 40, 16, 1}, {655360, 0x10, 80, 16, 1},
    {737280, 0x10, 80, 9, 2},  {1228800, 0x20, 80, 15, 2},
    {1261568, 0x20, 77, 8, 3}, {1474560, 0x20, 80, 18, 2},
};
constexpr int32_t Heads = 2;

// Only an exact size matches; NULL for any other, 0 included.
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
    // While the best row is too small a larger one replaces it; once it is large enough only a
    // smaller one that still suffices does. For 16 sectors of code 1, 80 tracks keep the
    // 40-cylinder row (80 tracks), while 82 tracks move on to the 80-cylinder row (160).
    if (best == nullptr ||
        (bestRows < tracks ? rows > bestRows
                           : rows >= tracks && rows < bestRows))
      best = &geometry;
  }
  return best;
}

// Fails the call on a sector that keeps the disk from a raw layout: the
// record at `index` of `track`, or a missing one (index -1).
size_t Misfit(d88_image* image, int disk, int track, int c, int h, int r, int n,
              int index) {
  d88::NameSector(image, disk, track, static_cast<uint8_t>(c),
                  static_cast<uint8_t>(h), static_cast<uint8_t>(r),
                  static_cast<uint8_t>(n), index);
  return Finish(image, D88_ERR_GEOMETRY, size_t{0});
}

// The content hash's order of a track's records: by ID, then by data.
struct Entry {
  // Both pointers are borrowed, from the track's record list and its data buffer, so entries are
  // good only until either is refilled or freed.
  const d88::TrackRecord* record;
  const uint8_t* data;
  int32_t length;
};

// Compares c, h, r, n as unsigned bytes, then the data. Where one data is the start of the other
// the shorter comes first: 01 02 sorts before 01 02 00. Entries that tie are equal in ID and
// content, so their order cannot show in the output.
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

extern "C" {

int d88_error_sector(const d88_image* image, d88_record* out) {
  // Leaves out Begin, which would clear `sectorNamed` and with it the answer.
  if (image == nullptr || out == nullptr || !image->sectorNamed) return 0;
  *out = image->faultSector;
  return 1;
}

int d88_add_raw_disk(d88_image* image, const void* bytes, size_t size,
                     const char* name) {
  if (!Begin(image)) return -1;
  const RawGeometry* geometry = GeometryOfSize(size);
  if (geometry == nullptr || bytes == nullptr ||
      (name != nullptr && std::strlen(name) > d88::DiskNameSize))
    return Finish(image, D88_ERR_ARGUMENT, -1);
  uint8_t header[d88::DiskHeaderSize] = {};
  // Copied without its NUL: the header starts as zeros, so the bytes behind a shorter name already
  // end it.
  if (name != nullptr) std::memcpy(header, name, std::strlen(name));
  header[d88::MediaTypeOffset] = geometry->media;
  DiskBuilder builder(header);
  const int32_t length = 128 << geometry->n;
  const uint8_t* from = static_cast<const uint8_t*>(bytes);
  d88::RecordHeader record;
  // Size code, count and length are the same for the whole disk and set once; the loops change
  // only c, h and r.
  record.n = static_cast<uint8_t>(geometry->n);
  record.count = static_cast<uint16_t>(geometry->sectors);
  record.length = static_cast<uint16_t>(length);
  for (int32_t track = 0; track < geometry->cylinders * Heads; ++track) {
    builder.BeginTrack(track);
    // Raw images hold head 0 and then head 1 of each cylinder: track 5 becomes cylinder 2, head 1.
    record.c = static_cast<uint8_t>(track / Heads);
    record.h = static_cast<uint8_t>(track % Heads);
    for (int32_t r = 1; r <= geometry->sectors; ++r) {
      record.r = static_cast<uint8_t>(r);
      uint8_t encoded[d88::SectorHeaderSize];
      d88::EncodeRecordHeader(record, encoded);
      builder.Append(encoded, sizeof encoded);
      builder.Append(from, static_cast<size_t>(length));
      // Ends exactly at `size` bytes, since the matched row's size is the product of the loops'
      // counts and the length.
      from += length;
    }
  }
  int64_t built = 0;
  uint8_t* block = builder.Finish(&built);
  if (block == nullptr) return Finish(image, D88_ERR_MEMORY, -1);
  return d88::AppendDisk(image, block, built, true);
}

size_t d88_disk_raw(d88_image* image, int disk, void* dest, size_t max) {
  if (!Begin(image)) return 0;
  if ((dest == nullptr && max > 0) || !d88::Select(image, disk))
    return Finish(image, D88_ERR_ARGUMENT, size_t{0});
  d88::D88Image& reader = image->reader;
  d88::RecordList list;
  // The layout from the tracks present and the first track's records.
  int32_t tracks = 0;
  // The last track present decides, so gaps before it count: tracks 0 and 79 alone give 80.
  for (int32_t t = 0; t < d88::MaxTracks; ++t)
    if (reader.TrackInsideDisk(t)) tracks = t + 1;
  if (!d88::ListTrack(reader, 0, &list))
    return Finish(image, D88_ERR_MEMORY, size_t{0});
  // Without records on track 0 there is no sector count or size to go by, so its sector 1 is named
  // as missing.
  if (list.count == 0) return Misfit(image, disk, 0, 0, 0, 1, 0, -1);
  const RawGeometry* geometry =
      GeometryOfSectors(list.count, list.records[0].n, tracks);
  if (geometry == nullptr) {
    // No row holds such a track: its first record is where it parts.
    const d88::TrackRecord& first = list.records[0];
    return Misfit(image, disk, 0, first.c, first.h, first.r, first.n, 0);
  }
  const int32_t rows = geometry->cylinders * Heads;
  const int32_t length = 128 << geometry->n;
  const size_t total = static_cast<size_t>(geometry->size);
  // Data is copied only when the whole image fits. Otherwise the layout is still checked in full
  // and nothing is written to `dest`.
  const bool copy = dest != nullptr && max >= total;
  uint8_t* to = static_cast<uint8_t*>(dest);
  for (int32_t t = 0; t < d88::MaxTracks; ++t) {
    if (!d88::ListTrack(reader, t, &list))
      return Finish(image, D88_ERR_MEMORY, size_t{0});
    if (t >= rows) {
      // A record beyond the layout has no place in the raw image; failing here keeps it from being
      // dropped unnoticed.
      if (list.count > 0) {
        const d88::TrackRecord& extra = list.records[0];
        return Misfit(image, disk, t, extra.c, extra.h, extra.r, extra.n, 0);
      }
      continue;
    }
    // Each sector number once, of the one size, read fine.
    int32_t at[256];
    // For each sector number the index of its record, or -1 while none was seen.
    std::fill(at, at + 256, -1);
    for (int32_t i = 0; i < list.count; ++i) {
      const d88::TrackRecord& record = list.records[i];
      // The range test on `r` comes first, as `at` is to be indexed only with a number of the
      // layout. An entry already set means the number occurs twice.
      if (record.r < 1 || record.r > geometry->sectors || at[record.r] >= 0 ||
          record.n != geometry->n || record.length != length || record.Failed())
        return Misfit(image, disk, t, record.c, record.h, record.r, record.n,
                      i);
      at[record.r] = i;
    }
    // Goes by sector number, not file order, so interleaved tracks come out sorted: records 1, 3,
    // 2 are written as 1, 2, 3. A number without a record is named with the ID it would have, such
    // as c 2, h 1 on track 5.
    for (int32_t r = 1; r <= geometry->sectors; ++r) {
      if (at[r] < 0)
        return Misfit(image, disk, t, t / Heads, t % Heads, r, geometry->n, -1);
      if (!copy) continue;
      if (reader.ReadRecord(list.records[at[r]], to, length) != length)
        return Finish(image,
                      image->reader.Trouble() == d88::ReadTrouble::Failed
                          ? D88_ERR_IO
                          : D88_ERR_TRUNCATED,
                      size_t{0});
      to += length;
    }
  }
  // A `max` of 0 is a plain question for the size and no error. A buffer too small is an error,
  // yet the size needed is still returned.
  if (max < total)
    return Finish(image, max == 0 ? D88_OK : D88_ERR_ARGUMENT, total);
  return Finish(image, D88_OK, total);
}

// Hands the content to `sink` piece by piece, tracks in index order and records sorted within
// each. Tracks before a failing one have been delivered by then, so on a result of 0 the caller
// must discard what it gathered.
int d88_disk_content(d88_image* image, int disk,
                     void (*sink)(const void* bytes, size_t size,
                                  void* context),
                     void* context) {
  if (!Begin(image)) return 0;
  if (sink == nullptr || !d88::Select(image, disk))
    return Finish(image, D88_ERR_ARGUMENT, 0);
  d88::D88Image& reader = image->reader;
  d88::RecordList list;
  for (int32_t t = 0; t < d88::MaxTracks; ++t) {
    if (!d88::ListTrack(reader, t, &list))
      return Finish(image, D88_ERR_MEMORY, 0);
    if (list.count == 0) continue;
    // The track's data, each record's behind the one before, then sorted.
    size_t bytes = 0;
    for (int32_t i = 0; i < list.count; ++i) bytes += list.records[i].length;
    // At least 1 byte, because malloc(0) may return NULL, which would pass for lack of memory when
    // all the records are empty.
    uint8_t* data = static_cast<uint8_t*>(std::malloc(bytes > 0 ? bytes : 1));
    Entry* entries = static_cast<Entry*>(
        std::malloc(sizeof(Entry) *
                    static_cast<size_t>(static_cast<uint32_t>(list.count))));
    bool ok = data != nullptr && entries != nullptr;
    int code = ok ? D88_OK : D88_ERR_MEMORY;
    uint8_t* at = data;
    for (int32_t i = 0; ok && i < list.count; ++i) {
      const d88::TrackRecord& record = list.records[i];
      // Moving on by the bytes delivered, not the length stated, keeps the data packed and within
      // the sum allocated above.
      const int32_t got = reader.ReadRecord(record, at, record.length);
      entries[i] = {&record, at, got};
      at += got;
      // A short record is a failure only if the reader met trouble; otherwise it stays in the
      // content with the length it gave.
      if (got < record.length && reader.Trouble() != d88::ReadTrouble::None) {
        ok = false;
        code = reader.Trouble() == d88::ReadTrouble::Failed ? D88_ERR_IO
                                                            : D88_ERR_TRUNCATED;
      }
    }
    if (ok) {
      // Makes the output independent of the order of the records on the track: two tracks with the
      // same sectors, interleaved differently, give the same bytes.
      std::stable_sort(entries, entries + list.count, ContentBefore);
      for (int32_t i = 0; i < list.count; ++i) {
        const Entry& entry = entries[i];
        // The ID and the delivered length, low byte first: 256 bytes give 00 01. With the length
        // ahead of the data, the border between two records is part of the content.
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
    // Reached with or without a failure, so both buffers of this track are freed before leaving or
    // going on; free accepts the NULL of a failed malloc.
    std::free(data);
    std::free(entries);
    if (!ok) return Finish(image, code, 0);
  }
  return Finish(image, D88_OK, 1);
}

}  // extern "C"
