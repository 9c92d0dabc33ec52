// The table's rows for the writes of a disk builder: a record patched where
// it lies, and a track formatted with an interleave and a skew.
#include <cstring>

#include "d88_c_fuzz.h"

namespace fuzz {

namespace {

// The record the last d88_write_record was given, and what it wrote.
struct RecordPatch {
  int track = 0;
  int index = 0;  // in its track
  // False for a made-up record, which the library must refuse.
  bool listed = false;
  d88_record record = {};
  // Points into the input or the shared pattern and is read again by CheckWriteRecord, so no other
  // DataOf call may come in between.
  const uint8_t* data = nullptr;
  size_t size = 0;
} patch;

bool ApplyWriteRecord(const Scene& scene, Choices& choose) {
  RecordPatch& p = patch;
  p = RecordPatch();
  p.track = choose.Below(D88_MAX_TRACKS);
  int count = 0;
  // Looks for a track with records from the chosen one on, going from the last track round to 0.
  // On a disk without records it ends after one full round, and for an unknown disk it does not
  // run; both leave `count` at 0.
  for (int step = 0; step < D88_MAX_TRACKS && scene.known; ++step) {
    count = d88_track_records(scene.image, scene.disk, p.track, records, 512);
    if (count > 0) break;
    p.track = (p.track + 1) % D88_MAX_TRACKS;
  }
  if (count > 0) {
    p.index = choose.Below(count < 512 ? count : 512);
    p.record = records[p.index];
    p.listed = true;
  } else {
    // A real track but an arbitrary offset, so the call gets a record that no listing gave.
    p.record.disk = scene.disk;
    p.record.track = p.track;
    p.record.offset = choose.Word();
  }
  // The bytes really there, which may be fewer than the record's length states. It stays 0 for a
  // made-up record, so that a patch of even one byte is too long.
  size_t held = 0;
  if (p.listed) d88_record_data(scene.image, &p.record, &held);
  // For a record holding 256 bytes, the first case asks for 257 to 272, the second for exactly
  // 256, and the others for 0 to 256.
  switch (choose.Below(4)) {
    case 0:
      p.size = held + 1 + choose.Below(16);
      break;
    case 1:
      p.size = held;
      break;
    default:
      p.size = held > 0 ? choose.Below(static_cast<int>(held) + 1) : 0;
      break;
  }
  p.data = DataOf(scene.bytes, scene.size, p.size, choose);
  const int written = d88_write_record(scene.image, &p.record, p.data, p.size);
  // Past what the record holds is refused, whatever else.
  if (p.size > held) Check(written == 0 && d88_error(scene.image) != D88_OK);
  // One direction only: a patch that fits may still be refused without a trap.
  if (written) Check(p.listed && p.size <= held);
  return written != 0;
}

void CheckWriteRecord(const Scene& scene, const Bytes& after,
                      d88_image* saved) {
  const RecordPatch& p = patch;
  Check(scene.known && scene.info.size >= D88_DISK_HEADER_SIZE);
  CheckAround(scene.before, after, scene.info.offset, scene.info.size);
  Check(d88_disk_count(saved) == scene.disks);
  // The record keeps its place, its fields and its length; its first bytes
  // are the patch, the rest as they were.
  const size_t at = scene.listing.first[p.track] + static_cast<size_t>(p.index);
  // The listing from before the edit is flat: record 5 of a track whose entries start at 32 is
  // entry 37.
  Check(at < scene.listing.records.size());
  const Listed& old = scene.listing.records[at];
  const int count = d88_track_records(saved, scene.disk, p.track, records, 512);
  Check(p.index < count);
  const d88_record& now = records[p.index];
  Check(now.c == old.record.c && now.h == old.record.h &&
        now.r == old.record.r && now.n == old.record.n &&
        now.status == old.record.status);
  size_t length = 0;
  const uint8_t* bytes =
      static_cast<const uint8_t*>(d88_record_data(saved, &now, &length));
  Check(length == old.length);
  Check(p.size == 0 || std::memcmp(bytes, p.data, p.size) == 0);
  // A patch of 100 bytes on a record of 256 leaves 156 to compare, from byte 100 on; one that
  // fills the record leaves none.
  Check(length == p.size ||
        std::memcmp(bytes + p.size, scene.listing.data.data() + old.at + p.size,
                    length - p.size) == 0);
  CheckKept(saved, scene.disk, scene.listing, p.track);
}

// The track and format the last d88_format_track was given.
struct TrackFormat {
  int track = 0;
  d88_track_format format = {};
} trackFormat;

bool ApplyFormatTrack(const Scene& scene, Choices& choose) {
  TrackFormat& f = trackFormat;
  f = TrackFormat();
  f.track = choose.Below(D88_MAX_TRACKS);
  d88_track_format& format = f.format;
  format.sectors = 1 + choose.Below(32);
  format.n = choose.Below(4);
  // Mostly the length that `n` stands for, such as 512 for n = 2; now and then one unrelated to
  // it.
  format.length = choose.Below(8) == 0 ? choose.Below(2048) : 128 << format.n;
  format.density = 0x40 * choose.Below(2);
  format.fill = choose.Byte();
  format.interleave = 1 + choose.Below(format.sectors);
  format.skew = choose.Below(format.sectors);
  // Keeps the sector numbers within a byte: with 32 sectors the highest start is 223 and the last
  // number 254.
  format.first = choose.Below(2) == 0 ? 1 : choose.Below(256 - format.sectors);
  if (choose.Below(16) == 0) format.interleave = 0;  // out of range
  const int formatted =
      d88_format_track(scene.image, scene.disk, f.track, &format);
  // Expected whatever the disk is, so the argument error must come for an unknown disk too.
  if (format.interleave == 0)
    Check(formatted == 0 && d88_error(scene.image) == D88_ERR_ARGUMENT);
  return formatted != 0;
}

void CheckFormatTrack(const Scene& scene, const Bytes& after,
                      d88_image* saved) {
  const TrackFormat& f = trackFormat;
  const d88_track_format& format = f.format;
  Check(scene.known && scene.info.size >= D88_DISK_HEADER_SIZE);
  CheckAround(scene.before, after, scene.info.offset, scene.info.size);
  Check(d88_disk_count(saved) == scene.disks);
  // Each sector number of the format once, of its size and fill.
  const int count = d88_track_records(saved, scene.disk, f.track, records, 512);
  Check(count == format.sectors);
  // As many records as sectors, each number in range and none repeated, means each occurs once.
  // Their order is left open, since interleave and skew change it: from 1 with 3 sectors, 1, 3, 2
  // passes and 1, 2, 2 traps.
  bool seen[256] = {};
  for (int i = 0; i < count; ++i) {
    const d88_record& record = records[i];
    Check(record.r >= format.first &&
          record.r < format.first + format.sectors && !seen[record.r]);
    seen[record.r] = true;
    Check(record.n == format.n && record.length == format.length &&
          record.density == format.density && record.count == format.sectors);
    size_t length = 0;
    const uint8_t* bytes =
        static_cast<const uint8_t*>(d88_record_data(saved, &record, &length));
    // Comes before the fill loop, which would pass a record cut short.
    Check(length == static_cast<size_t>(format.length));
    for (size_t b = 0; b < length; ++b) Check(bytes[b] == format.fill);
  }
  CheckKept(saved, scene.disk, scene.listing, f.track);
}

}  // namespace

// The check reads the `patch` its apply left, so the two must run as a pair on the same scene,
// apply first.
const Edit WriteRecord = {"d88_write_record", true, ApplyWriteRecord,
                          CheckWriteRecord};
// Paired in the same way through `trackFormat`.
const Edit FormatTrack = {"d88_format_track", true, ApplyFormatTrack,
                          CheckFormatTrack};

}  // namespace fuzz
