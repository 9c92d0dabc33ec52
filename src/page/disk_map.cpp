// The map of a disk's tracks that the page draws: each sector's cell.
#include "page/disk_map.h"

#include <cstring>

namespace page {

namespace {

char Worse(char now, char found) {
  // A failed read outweighs a copy, which outweighs a cut, which outweighs
  // a sector read fine.
  static const char order[] = {CellAbsent, CellHeld, CellCut, CellTwice,
                               CellFailed};
  int32_t a = 0;
  int32_t b = 0;
  // A cell's rank is its index in `order`. Upper-case cells are not listed and would rank 0, so
  // merging has to come before Upper.
  for (int32_t i = 0; i < 5; ++i) {
    if (order[i] == now) a = i;
    if (order[i] == found) b = i;
  }
  return b > a ? found : now;
}

// The tool's runs ask for size code 1 on the track's own cylinder and head.
bool IsAskedFor(const d88::TrackRecord& record, int32_t track) {
  // Track 5, for example, is cylinder 2, head 1.
  return record.c == track / 2 && record.h == track % 2 && record.n == 1;
}

char Upper(char cell) {
  return cell >= 'a' && cell <= 'z' ? static_cast<char>(cell - 'a' + 'A')
                                    : cell;
}

}  // namespace

bool DiskMapper::IsCut(const d88::D88Image& reader,
                       const d88::TrackRecord& record) {
  // From where the data lies, not by reading it: a map reads the records'
  // headers alone, as the tool's walk of a track does.
  int64_t start = 0;
  int64_t length = 0;
  if (!reader.RecordSpan(record, &start, &length)) return record.length > 0;
  const int64_t size = reader.ImageSize();
  if (size >= 0 && start + length > size)
    length = size > start ? size - start : 0;
  return length < record.length;
}

void DiskMapper::MapTrack(d88::D88Image& reader, int32_t track) {
  char* row = map.cells[track];
  int32_t count = reader.ReadTrackRecords(track, records, MaxMappedRecords);
  map.records += count;
  if (count > MaxMappedRecords) count = MaxMappedRecords;
  for (int32_t i = 0; i < count; ++i) {
    const d88::TrackRecord& record = records[i];
    char cell = CellHeld;
    if (IsCut(reader, record)) cell = CellCut;
    bool twice = false;
    for (int32_t j = 0; j < count && !twice; ++j)
      twice = j != i && d88::SameId(record, records[j]) &&
              reader.HoldOtherData(record, records[j]);
    if (twice) {
      cell = Worse(cell, CellTwice);
      ++map.twice;
    }
    if (record.Failed()) {
      cell = CellFailed;
      ++map.marked;
    }
    if (record.r >= 1 && record.r <= MaxMapSectors) {
      if (record.r > map.sectors) map.sectors = record.r;
      row[record.r - 1] = Worse(row[record.r - 1], cell);
      if (IsAskedFor(record, track)) asked[track][record.r - 1] = true;
    }
  }
}

const DiskMap& DiskMapper::Map(d88::D88Image& reader,
                               const tool::DiskKind* kind) {
  map.tracks = 0;
  map.sectors = 16;
  map.records = map.marked = map.twice = map.missing = 0;
  std::memset(asked, 0, sizeof asked);
  for (int32_t t = 0; t < d88::MaxTracks; ++t) {
    char* row = map.cells[t];
    std::memset(row, CellAbsent, MaxMapSectors);
    row[MaxMapSectors] = '\0';
    MapTrack(reader, t);
  }
  for (int32_t t = 0; t < d88::MaxTracks; ++t) {
    char* row = map.cells[t];
    for (int32_t r = 1; r <= MaxMapSectors; ++r) {
      const bool used = kind != nullptr
                            ? tool::CatalogueUses(*kind, t, r)
                            : t == tool::IdTrack && r == tool::IdSector;
      char& cell = row[r - 1];
      // Tracks are visited in rising order, so the last one with something to show sets the
      // number: tracks 0 and 4 alone give 5.
      if (cell != CellAbsent || used) map.tracks = t + 1;
      if (!used) continue;
      // A sector of that number with another ID is not the one asked for.
      if (!asked[t][r - 1]) {
        cell = CellMissing;
        ++map.missing;
      } else {
        cell = Upper(cell);
      }
    }
  }
  // This has to come last: the pass above looks at all 32 cells and would take an early terminator
  // for a held sector.
  for (int32_t t = 0; t < d88::MaxTracks; ++t) map.cells[t][map.sectors] = '\0';
  return map;
}

}  // namespace page
