// d88 list: every disk of an image with its header's fields and its
// tracks, as text or JSON, and every record where asked (always in JSON).
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "d88cmd/commands.h"
#include "d88cmd/image_files.h"
#include "d88cmd/report.h"
#include "d88cmd/text_forms.h"

namespace d88cmd {

namespace {

// Lists an image one disk at a time: RunList opens it, takes a disk's header fields, has
// ReadTracks gather its records into memory, and hands both to the JSON or the text printer before
// going on to the next disk. A disk is printed only once it has been read, so a failed read ends
// the list after the last complete disk. The cause is told after the loop, through ReadStatus, and
// decides the exit status.
struct Track {
  int track;
  uint32_t offset;  // from the disk's start, as its table holds it
  std::vector<d88_record> records;
};

// The tracks of disk `disk` that the walk finds records on, in table
// order. False when a read failed.
bool ReadTracks(d88_image* image, int disk, std::vector<Track>* tracks) {
  for (int t = 0; t < D88_MAX_TRACKS; ++t) {
    // With no buffer and room for 0 records the call gives only the count, which sizes the vector
    // that the second call below fills.
    const int count = d88_track_records(image, disk, t, nullptr, 0);
    if (count <= 0) {
      // A count of 0 or less does not tell a missing track from a failed read; the error on the
      // image does, so it is looked at before the next call on that image.
      if (d88_error(image) == D88_ERR_IO) return false;
      continue;  // absent, empty or outside the disk
    }
    Track track{t, d88_track_offset(image, disk, t),
                std::vector<d88_record>(static_cast<size_t>(count))};
    d88_track_records(image, disk, t, track.records.data(), count);
    tracks->push_back(track);
  }
  return true;
}

// Tracks that ReadTracks skipped add nothing: two kept tracks of 16 and 8 records give 24.
size_t RecordCount(const std::vector<Track>& tracks) {
  size_t count = 0;
  for (const Track& track : tracks) count += track.records.size();
  return count;
}

// JSON allows no comma behind the last element, so the caller says through `last` when to leave it
// out.
void PrintJsonRecord(const d88_record& r, bool last) {
  std::printf(
      "{\"c\": %u, \"h\": %u, \"r\": %u, \"n\": %u, \"count\": %u, "
      "\"density\": %u, \"deleted\": %u, \"status\": %u, \"length\": %u, "
      "\"offset\": %" PRIu64 "}%s",
      r.c, r.h, r.r, r.n, r.count, r.density, r.deleted, r.status, r.length,
      r.offset, last ? "" : ", ");
}

// The index counts from 0 here, while the text form counts disks from 1. JsonString brings its own
// quotes, which is why the name's %s stands without any.
void PrintJsonDisk(const d88_image* image, int disk, const d88_disk_info& info,
                   const std::vector<Track>& tracks) {
  std::printf(
      "{\"index\": %d, \"name\": %s, \"media\": %u, "
      "\"write_protected\": %s, \"offset\": %" PRIu64 ", \"size\": %" PRIu32
      ", \"tracks\": [",
      disk, JsonString(DiskName(image, disk)).c_str(), info.media,
      info.write_protected ? "true" : "false", info.offset, info.size);
  for (size_t t = 0; t < tracks.size(); ++t) {
    std::printf("{\"track\": %d, \"offset\": %" PRIu32 ", \"records\": [",
                tracks[t].track, tracks[t].offset);
    const std::vector<d88_record>& records = tracks[t].records;
    for (size_t i = 0; i < records.size(); ++i)
      PrintJsonRecord(records[i], i + 1 == records.size());
    std::printf("]}%s", t + 1 == tracks.size() ? "" : ", ");
  }
  std::printf("]}");
}

// The summary line is printed for every disk; the lines per track and record follow only when
// `records` is set. Disk 0 appears as "disk 1". The size_t counts are cast to uint64_t so that
// they match PRIu64 on every platform.
void PrintTextDisk(const d88_image* image, int disk, const d88_disk_info& info,
                   const std::vector<Track>& tracks, bool records) {
  std::printf(
      "disk %d: name \"%s\", media 0x%02x, write protect %s, offset "
      "%" PRIu64 ", size %" PRIu32 ", %" PRIu64 " tracks, %" PRIu64
      " records\n",
      disk + 1, DiskName(image, disk).c_str(), info.media,
      info.write_protected ? "on" : "off", info.offset, info.size,
      static_cast<uint64_t>(tracks.size()),
      static_cast<uint64_t>(RecordCount(tracks)));
  if (!records) return;
  for (const Track& track : tracks) {
    std::printf("  track %d at %" PRIu32 ": %" PRIu64 " records\n", track.track,
                track.offset, static_cast<uint64_t>(track.records.size()));
    for (const d88_record& r : track.records)
      std::printf(
          "    C %u H %u R %u N %u, count %u, density 0x%02x, deleted "
          "0x%02x, status 0x%02x, length %u, at %" PRIu64 "\n",
          r.c, r.h, r.r, r.n, r.count, r.density, r.deleted, r.status, r.length,
          r.offset);
  }
}

}  // namespace

int RunList(const Invocation& invocation) {
  const char* path = invocation.operands[0];
  ImageHandle image = OpenImage(path);
  if (!image) return StatusFailed;
  const int disks = d88_disk_count(image.get());
  // The array opened here is closed after the loop even when a read failure breaks out of it, so
  // the output stays well-formed JSON.
  if (invocation.json) std::printf("{\"disks\": [");
  for (int disk = 0; disk < disks; ++disk) {
    d88_disk_info info;
    std::vector<Track> tracks;
    if (!d88_get_disk(image.get(), disk, &info) ||
        !ReadTracks(image.get(), disk, &tracks))
      break;  // a read failed: ReadStatus says so
    if (invocation.json) {
      // The loop stops at the first failure, so any disk above 0 follows one already printed, and
      // the comma comes only once this disk has been read.
      if (disk > 0) std::printf(", ");
      PrintJsonDisk(image.get(), disk, info, tracks);
    } else {
      PrintTextDisk(image.get(), disk, info, tracks, invocation.records);
    }
  }
  if (invocation.json) std::printf("]}\n");
  const int more = TellMoreDisks(image.get(), path, "are not listed")
                       ? StatusFound
                       : StatusOk;
  const int read = ReadStatus(image.get(), path);
  // The higher status wins: a failed read (2) together with disks that are not listed (1) returns
  // 2.
  return read > more ? read : more;
}

}  // namespace d88cmd
