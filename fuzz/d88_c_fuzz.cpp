// libFuzzer target: the C interface over any bytes, opened from memory:
// every disk, every track's records, every record read three ways, a sector
// read and a run, a whole track, and the check, holding the interface's
// promises: no record outside its disk's data, the same bytes whichever
// call reads them, an error for every failed call.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "d88/d88.h"

namespace {

void Check(bool promise) {
  if (!promise) __builtin_trap();
}

uint8_t data[65536];
uint8_t track_data[512 * 1024];
size_t lengths[512];
d88_record records[512];
d88_finding findings[64];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  d88_image* image = d88_open_memory(bytes, size);
  Check(image != nullptr);
  const int disks = d88_disk_count(image);
  Check(disks >= 0 && disks <= 64);
  for (int disk = -1; disk <= disks; ++disk) {
    d88_disk_info info;
    const int known = d88_get_disk(image, disk, &info);
    Check(known == (disk >= 0 && disk < disks ? 1 : 0));
    if (!known) {
      Check(d88_track_records(image, disk, 0, records, 512) == 0);
      continue;
    }
    Check(std::memchr(info.name, 0, sizeof info.name) != nullptr);
    Check(info.header_size == 688 || info.header_size == 672);
    const uint64_t end = info.offset + info.size;
    for (int track = 0; track < 164; ++track) {
      const int count = d88_track_records(image, disk, track, records, 512);
      Check(count >= 0);
      if (count == 0) Check(d88_error(image) != D88_OK);
      const int whole = d88_read_track(image, disk, track, records, lengths,
                                       512, track_data, sizeof track_data);
      Check(whole == count);
      size_t at = 0;
      for (int i = 0; i < count && i < 512; ++i) {
        const d88_record& record = records[i];
        // Never inside the disk's header nor past its end, nor the file's.
        Check(record.offset >= info.offset + info.header_size &&
              record.offset + 16 <= end && record.offset + 16 <= size);
        Check(record.disk == disk && record.track == track &&
              record.index == i);
        const size_t got = d88_read_record(image, &record, data, sizeof data);
        Check(got <= record.length);
        size_t length = 0;
        const void* direct = d88_record_data(image, &record, &length);
        Check(length == got &&
              (got == 0 || std::memcmp(direct, data, got) == 0));
        if (at + got <= sizeof track_data) {
          Check(lengths[i] == got &&
                std::memcmp(track_data + at, data, got) == 0);
          at += got;
        }
        if (i == 0) {
          const size_t sector =
              d88_read_sector(image, disk, track, record.c, record.h, record.r,
                              record.n, data, sizeof data);
          Check(sector <= record.length);
        }
      }
    }
    Check(d88_read_sectors(image, disk, 0, 0, 0, 1, 1, 1, 16, data, 4096) <=
          4096);
    d88_record found;
    if (d88_find_sector(image, disk, 0, 0, 1, &found))
      Check(found.disk == disk && found.c == 0 && found.h == 0 && found.r == 1);
    else
      Check(d88_error(image) != D88_OK);
    d88_report report;
    Check(d88_last_report(image, &report) == 1);
  }
  const int found = d88_check(image, findings, 64);
  Check(found >= 0);
  for (int i = 0; i < found && i < 64; ++i)
    Check(findings[i].disk >= 0 && findings[i].disk < disks &&
          d88_finding_text(findings[i].kind)[0] != '\0');
  d88_close(image);
  return 0;
}
