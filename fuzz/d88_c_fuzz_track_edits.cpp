// The C fuzz target's edits of a disk's tracks: a sector written, a track
// set from records made of input bytes, a disk formatted. Each holds that
// the disks around the disk keep their bytes and that the disk reads as the
// call made it; a write or a set, that its other tracks keep their records.
#include <cstring>

#include "d88_c_fuzz.h"

namespace fuzz {
namespace {

// What the last d88_write_sector was given, for its check.
struct SectorWrite {
  int track;
  int id[4];  // C, H, R, N
  const uint8_t* data;
  size_t size;
  bool held;         // whether the track listed a sector of that ID
  uint64_t oldData;  // where the first such sector's data lay
  size_t oldLength;
} sectorWrite;

bool ApplyWriteSector(const Scene& scene, Choices& choose) {
  SectorWrite& w = sectorWrite;
  w = {};
  // A record of some track, or an ID no track may hold.
  w.track = choose.Below(D88_MAX_TRACKS);
  int count = 0;
  for (int step = 0; step < D88_MAX_TRACKS && scene.known; ++step) {
    count = d88_track_records(scene.image, scene.disk, w.track, records, 512);
    if (count > 0) break;
    w.track = (w.track + 1) % D88_MAX_TRACKS;
  }
  if (count > 0 && choose.Below(8) != 0) {
    const int pick = choose.Below(count < 512 ? count : 512);
    const d88_record& record = records[pick];
    w.id[0] = record.c;
    w.id[1] = record.h;
    w.id[2] = record.r;
    w.id[3] = record.n;
  } else {
    for (int& byte : w.id) byte = choose.Byte();
  }
  // The first with its ID is the one written.
  for (int i = 0; i < count && i < 512; ++i)
    if (records[i].c == w.id[0] && records[i].h == w.id[1] &&
        records[i].r == w.id[2] && records[i].n == w.id[3]) {
      w.held = true;
      w.oldData = records[i].offset + 16;
      w.oldLength = records[i].length;
      break;
    }
  switch (choose.Below(8)) {
    case 0:
      w.size = choose.Below(1024);
      break;
    case 1:
      w.size = choose.Below(16) == 0 ? 65536 : 65535;
      break;
    default:
      w.size = w.oldLength;
      break;
  }
  w.data = DataOf(scene.bytes, scene.size, w.size, choose);
  return d88_write_sector(scene.image, scene.disk, w.track, w.id[0], w.id[1],
                          w.id[2], w.id[3], w.data, w.size) != 0;
}

// The sector written reads back from `image` as the bytes written.
void CheckSectorReads(d88_image* image, int disk, const SectorWrite& w) {
  const size_t got = d88_read_sector(image, disk, w.track, w.id[0], w.id[1],
                                     w.id[2], w.id[3], data, sizeof data);
  Check(got == w.size && d88_error(image) == D88_OK &&
        (w.size == 0 || std::memcmp(data, w.data, w.size) == 0));
}

void CheckWriteSector(const Scene& scene, const Bytes& after,
                      d88_image* saved) {
  const SectorWrite& w = sectorWrite;
  const Bytes& before = scene.before;
  Check(scene.known && scene.info.size >= D88_DISK_HEADER_SIZE);
  CheckAround(before, after, scene.info.offset, scene.info.size);
  Check(d88_disk_count(saved) == scene.disks);
  CheckSectorReads(scene.image, scene.disk, w);
  CheckSectorReads(saved, scene.disk, w);
  CheckKept(saved, scene.disk, scene.listing, w.track);
  if (scene.canonical && w.held && w.size == w.oldLength) {
    // On a disk in the canonical layout those bytes alone change.
    Check(after.size() == before.size());
    Check(Same(after, 0, before.data(), static_cast<size_t>(w.oldData)));
    Check(Same(after, w.oldData, w.data, w.size));
    const size_t behind = static_cast<size_t>(w.oldData) + w.size;
    Check(Same(after, behind, before.data() + behind, before.size() - behind));
  }
  if (scene.canonical) Check(Canonical(saved, scene.disk));
}

// The track, records and data given to the last d88_set_track.
struct TrackSet {
  int track;
  d88_record records[64];
  const void* data[64];
  int count;
} trackSet;

// The records a walk gives of `set`: up to the one whose count marks it the
// last, or up to one of count 0, which it does not list. `*ended` tells
// whether the set ends the walk itself, or the walk runs on behind it.
int Walked(const TrackSet& set, bool* ended) {
  for (int i = 0; i < set.count; ++i) {
    if (set.records[i].count == 0) {
      *ended = true;
      return i;
    }
    if (set.records[i].count == i + 1) {
      *ended = true;
      return i + 1;
    }
  }
  *ended = set.count == 0;
  return set.count;
}

// Record `i` of the set, and its data, from the input's choices.
void ChooseRecord(const Scene& scene, Choices& choose, int i) {
  TrackSet& set = trackSet;
  d88_record& record = set.records[i];
  record.c = choose.Byte();
  record.h = choose.Byte();
  record.r = choose.Byte();
  record.n = choose.Byte();
  switch (choose.Below(8)) {
    case 0:
      record.count = 0;
      break;
    case 1:
      record.count = static_cast<uint16_t>(i + 1);
      break;
    case 2:
      record.count = static_cast<uint16_t>(choose.Word());
      break;
    default:
      record.count = static_cast<uint16_t>(set.count);
      break;
  }
  record.density = choose.Byte();
  record.deleted = choose.Byte();
  record.status = choose.Byte();
  switch (choose.Below(8)) {
    case 0:
      record.length = 0;
      break;
    case 1:
      record.length = static_cast<uint16_t>(choose.Word());
      if (set.count > 2) record.length %= 4096;
      break;
    default:
      record.length = static_cast<uint16_t>(128 << choose.Below(4));
      break;
  }
  // Fields the call does not read.
  record.reserved = choose.Byte();
  record.index = static_cast<int32_t>(choose.Word());
  record.offset = choose.Word();
  record.disk = choose.Byte();
  record.track = choose.Byte();
  set.data[i] = record.length == 0 && choose.Below(2) == 0
                    ? nullptr
                    : DataOf(scene.bytes, scene.size, record.length, choose);
  // Copied aside: a later record's data may take the pattern's bytes.
  if (set.data[i] == pattern) {
    static uint8_t copies[64][65536];
    std::memcpy(copies[i], pattern, record.length);
    set.data[i] = copies[i];
  }
}

bool ApplySetTrack(const Scene& scene, Choices& choose) {
  TrackSet& set = trackSet;
  set.track =
      choose.Below(16) == 0 ? D88_MAX_TRACKS : choose.Below(D88_MAX_TRACKS);
  set.count = choose.Below(16) == 0 ? choose.Below(65) : choose.Below(9);
  for (int i = 0; i < set.count; ++i) ChooseRecord(scene, choose, i);
  const int given = choose.Below(32) == 0 ? -1 : set.count;
  const bool noData = choose.Below(32) == 0;
  bool lengths = false;
  for (int i = 0; i < set.count; ++i) lengths |= set.records[i].length > 0;
  const bool ok =
      d88_set_track(scene.image, scene.disk, set.track,
                    given > 0 || choose.Below(2) ? set.records : nullptr,
                    noData ? nullptr : set.data, given) != 0;
  if (given < 0 || (noData && lengths)) Check(!ok);
  return ok;
}

// The track reads from `image` as the walk's rules make of `set`.
void CheckTrackAsSet(d88_image* image, int disk) {
  const TrackSet& set = trackSet;
  bool ended = false;
  const int listed = Walked(set, &ended);
  const int count = d88_track_records(image, disk, set.track, records, 512);
  if (ended)
    Check(count == listed);
  else
    Check(count >= listed);
  if (count == 0) Check(d88_error(image) == D88_ERR_NO_SECTOR);
  for (int i = 0; i < listed; ++i) {
    const d88_record& got = records[i];
    const d88_record& want = set.records[i];
    Check(got.c == want.c && got.h == want.h && got.r == want.r &&
          got.n == want.n && got.count == want.count &&
          got.density == want.density && got.deleted == want.deleted &&
          got.status == want.status && got.reserved == 0 &&
          got.length == want.length && got.index == i && got.disk == disk &&
          got.track == set.track);
    size_t length = 0;
    const void* bytes = d88_record_data(image, &got, &length);
    Check(length == want.length &&
          (length == 0 || std::memcmp(bytes, set.data[i], length) == 0));
  }
}

void CheckSetTrack(const Scene& scene, const Bytes& after, d88_image* saved) {
  const TrackSet& set = trackSet;
  Check(scene.known && scene.info.size >= D88_DISK_HEADER_SIZE);
  CheckAround(scene.before, after, scene.info.offset, scene.info.size);
  Check(d88_disk_count(saved) == scene.disks);
  CheckTrackAsSet(scene.image, scene.disk);
  CheckTrackAsSet(saved, scene.disk);
  CheckKept(saved, scene.disk, scene.listing, set.track);
  // A set whose walk takes every record and ends with the last keeps a
  // canonical disk canonical.
  bool ended = false;
  if (scene.canonical && Walked(set, &ended) == set.count && ended)
    Check(Canonical(saved, scene.disk));
}

// What the last d88_format_disk was given, for its check.
struct Format {
  int tracks, sectors, n, density, fill;
} format;

bool ApplyFormatDisk(const Scene& scene, Choices& choose) {
  Format& f = format;
  f.tracks = 1 + choose.Below(D88_MAX_TRACKS);
  f.sectors = 1 + choose.Below(255);
  f.n = choose.Below(9);
  f.density = choose.Below(4) == 0 ? choose.Byte() : 0x40 * choose.Below(2);
  f.fill = choose.Byte();
  // At most about 1 MiB of sectors.
  const long long each = 16 + (128LL << f.n);
  if (f.tracks * f.sectors * each > (1 << 20)) {
    f.sectors = static_cast<int>((1 << 20) / (f.tracks * each));
    if (f.sectors < 1) {
      f.sectors = 1;
      f.tracks = static_cast<int>((1 << 20) / each);
    }
  }
  switch (choose.Below(16)) {
    case 0:
      f.tracks = choose.Below(2) ? 0 : 165;
      break;
    case 1:
      f.sectors = choose.Below(2) ? 0 : 256;
      break;
    case 2:
      f.n = choose.Below(2) ? -1 : 9;
      break;
    case 3:
      f.fill = choose.Below(2) ? -1 : 256;
      break;
    default:
      break;
  }
  return d88_format_disk(scene.image, scene.disk, f.tracks, f.sectors, f.n,
                         f.density, f.fill) != 0;
}

void CheckFormatDisk(const Scene& scene, const Bytes& after, d88_image* saved) {
  const Format& f = format;
  Check(scene.known && scene.info.size >= D88_DISK_HEADER_SIZE);
  CheckAround(scene.before, after, scene.info.offset, scene.info.size);
  Check(d88_disk_count(saved) == scene.disks && Canonical(saved, scene.disk));
  const bool single = scene.info.media == 0x30 || scene.info.media == 0x40;
  const size_t length = size_t{128} << f.n;
  for (int t = 0; t < D88_MAX_TRACKS; ++t) {
    const int count = d88_track_records(saved, scene.disk, t, records, 512);
    Check(count == (t < f.tracks ? f.sectors : 0));
    for (int i = 0; i < count; ++i) {
      const d88_record& r = records[i];
      Check(r.c == (single ? t : t / 2) && r.h == (single ? 0 : t % 2) &&
            r.r == i + 1 && r.n == f.n && r.count == f.sectors &&
            r.density == f.density && r.deleted == 0 && r.status == 0 &&
            r.length == length);
      size_t got = 0;
      const uint8_t* sector =
          static_cast<const uint8_t*>(d88_record_data(saved, &r, &got));
      Check(got == length);
      for (size_t b = 0; b < got; ++b) Check(sector[b] == f.fill);
    }
  }
}

}  // namespace

const Edit WriteSector = {"d88_write_sector", true, ApplyWriteSector,
                          CheckWriteSector};
const Edit SetTrack = {"d88_set_track", true, ApplySetTrack, CheckSetTrack};
const Edit FormatDisk = {"d88_format_disk", true, ApplyFormatDisk,
                         CheckFormatDisk};

}  // namespace fuzz
