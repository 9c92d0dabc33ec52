// A sector's records, with their data, as JSON.
#include "page/sector_bytes.h"

#include "platform/text_forms.h"

namespace page {

namespace {

// A track holds at most this many records that are looked at, as the map
// looks at them.
constexpr int32_t MaxRecords = 512;
// A data length is at most 65535.
constexpr int32_t MaxData = 65535;

}  // namespace

void WriteSectorBytes(d88::D88Image& reader, int32_t disk, int32_t track,
                      int32_t r, std::FILE* out) {
  static d88::TrackRecord records[MaxRecords];
  static uint8_t data[MaxData];
  std::fputs("{\"records\": [", out);
  int32_t count = 0;
  if (disk >= 0 && disk < reader.DiskCount() && reader.SelectDisk(disk) &&
      track >= 0 && track < d88::MaxTracks)
    count = reader.ReadTrackRecords(track, records, MaxRecords);
  if (count > MaxRecords) count = MaxRecords;
  bool first = true;
  platform::FileTextSink sink(out);
  for (int32_t i = 0; i < count; ++i) {
    const d88::TrackRecord& record = records[i];
    if (record.r != r) continue;
    const int32_t held = reader.ReadRecord(record, data, MaxData);
    std::fprintf(out,
                 "%s\n{\"c\": %d, \"h\": %d, \"r\": %d, \"n\": %d, "
                 "\"status\": %d, \"length\": %d, \"held\": %d, \"data\": \"",
                 first ? "" : ",", record.c, record.h, record.r, record.n,
                 record.status, record.length, static_cast<int>(held));
    platform::WriteHex(sink, data, static_cast<size_t>(held));
    std::fputs("\"}", out);
    first = false;
  }
  std::fputs("]}\n", out);
}

}  // namespace page
