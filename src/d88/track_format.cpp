// The core's track formats: tracks of a disk given sectors of one shape,
// in the physical order that an interleave and a skew give them.
#include <cstring>

#include "d88/core.h"

namespace d88 {

namespace {

bool InRange(int value, int low, int high) {
  return value >= low && value <= high;
}

bool ValidFormat(const d88_track_format& format) {
  return InRange(format.sectors, 1, 255) && InRange(format.n, 0, 255) &&
         InRange(format.length, 0, 0xFFFF) && InRange(format.density, 0, 255) &&
         InRange(format.fill, 0, 255) && InRange(format.interleave, 1, 255) &&
         InRange(format.skew, 0, 255) &&
         InRange(format.first, 0, 256 - format.sectors);
}

struct Formatted {
  int track, count;  // the tracks formatted
  const d88_track_format* format;
  bool singleSided;
  // Track 0's physical order: the logical index at each position.
  uint8_t order[255];
};

// Places the logical indexes in physical order, as d88.h tells: each one
// `interleave` positions behind the one before, or the first free position
// after that.
void PlaceSectors(int sectors, int interleave, uint8_t* order) {
  bool taken[255] = {};
  int position = 0;
  for (int logical = 0; logical < sectors; ++logical) {
    if (logical > 0) position = (position + interleave) % sectors;
    while (taken[position]) position = (position + 1) % sectors;
    taken[position] = true;
    order[position] = static_cast<uint8_t>(logical);
  }
}

bool FormatRange(Core&, int32_t track, DiskBuilder& builder, void* context) {
  const Formatted& given = *static_cast<const Formatted*>(context);
  if (track < given.track || track >= given.track + given.count) return false;
  const d88_track_format& format = *given.format;
  const int sectors = format.sectors;
  TrackRecord record;
  record.c = static_cast<uint8_t>(given.singleSided ? track : track / 2);
  record.h = static_cast<uint8_t>(given.singleSided ? 0 : track % 2);
  record.n = static_cast<uint8_t>(format.n);
  record.count = static_cast<uint16_t>(sectors);
  record.density = static_cast<uint8_t>(format.density);
  record.length = static_cast<uint16_t>(format.length);
  // The sector at position p of track 0 is at p + turn on this track.
  const int turn =
      static_cast<int>((static_cast<int64_t>(track) * format.skew) % sectors);
  for (int position = 0; position < sectors; ++position) {
    const int from = (position - turn + sectors) % sectors;
    record.r = static_cast<uint8_t>(format.first + given.order[from]);
    uint8_t* place = builder.Extend(SectorHeaderSize + format.length);
    if (place == nullptr) return true;
    EncodeRecord(record, place);
    std::memset(place + SectorHeaderSize, format.fill,
                static_cast<size_t>(format.length));
  }
  return true;
}

}  // namespace

Error Core::FormatTracks(int disk, int track, int count,
                         const d88_track_format& format) {
  Begin();
  DiskInfo info;
  if (track < 0 || count < 1 || count > MaxTracks - track ||
      !ValidFormat(format) || !reader.GetDisk(disk, &info))
    return Done(Error::Argument);
  Formatted given;
  given.track = track;
  given.count = count;
  given.format = &format;
  given.singleSided = info.media == 0x30 || info.media == 0x40;
  PlaceSectors(format.sectors, format.interleave, given.order);
  return RewriteDisk(disk, FormatRange, &given);
}

}  // namespace d88
