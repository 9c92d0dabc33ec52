// The merge of a kind's dumps over libd88's C interface, and what it says
// of each file.
#include "tool/dump_merge.h"

#include <cstring>

namespace tool {

namespace {

constexpr int32_t SectorSize = 128 << SizeCode;
// The longest catalogued file, its header included, with room to spare.
constexpr int32_t MaxFileBytes = 16 * SectorSize;

// Whether the file's run, as the tool steps through it, reads `sector`
// with the ID a run asks for.
bool Reads(const FileEntry& entry, const d88_merge_sector& sector) {
  return sector.c == sector.track / 2 && sector.h == sector.track % 2 &&
         sector.n == SizeCode && RunCovers(entry, sector.track, sector.r);
}

// What one run of the tool gives of a file on disk 0 of an image: its
// bytes, its header included, as far as its sectors run, and whether the
// dump records a failed read, or an ID held twice, in them.
struct FileRead {
  size_t size = 0;
  bool flawed = false;
};

FileRead ReadFile(d88_image* image, const FileEntry& entry, uint8_t* dest) {
  FileRead read;
  read.size = d88_read_sectors(image, 0, entry.track, entry.track / 2,
                               entry.track % 2, entry.sector, SizeCode,
                               FirstSector, LastSector, dest,
                               static_cast<size_t>(HeaderSkip + entry.size));
  d88_report report;
  read.flawed = d88_last_report(image, &report) == 1 &&
                (report.failed_track >= 0 || report.duplicate_track >= 0);
  return read;
}

}  // namespace

int32_t DumpsIn(uint64_t dumps) {
  int32_t count = 0;
  for (; dumps != 0; dumps &= dumps - 1) ++count;
  return count;
}

DumpMerge::~DumpMerge() { Clear(); }

void DumpMerge::Clear() {
  d88_merge_free(report);
  report = nullptr;
  d88_close(merged);
  merged = nullptr;
  error = 0;
  errorAt = false;
  dumpCount = 0;
  fileCount = 0;
}

bool DumpMerge::Merge(d88_image* const* dumps, int32_t count, DiskKind k) {
  Clear();
  kind = k;
  if (count < 2 || count > MaxDumps) {
    error = D88_ERR_ARGUMENT;
    return false;
  }
  for (int32_t i = 0; i < count; ++i)
    if (dumps[i] == nullptr) {
      error = D88_ERR_ARGUMENT;
      return false;
    }
  merged = d88_merge(dumps, count, &report);
  if (merged == nullptr) {
    error = d88_error(dumps[0]);
    if (error == 0) error = D88_ERR_IO;
    errorAt = d88_error_sector(dumps[0], &errorSector) == 1;
    return false;
  }
  dumpCount = count;
  fileCount = CataloguedFiles(kind, files);
  static uint8_t mine[MaxFileBytes];
  static uint8_t theirs[MaxFileBytes];
  for (int32_t f = 0; f < fileCount; ++f) {
    const FileRead got = ReadFile(merged, files[f].entry, mine);
    differs[f] = 0;
    for (int32_t d = 0; d < count; ++d) {
      const FileRead other = ReadFile(dumps[d], files[f].entry, theirs);
      if (other.size != got.size || other.flawed != got.flawed ||
          std::memcmp(mine, theirs, got.size) != 0)
        differs[f] |= uint64_t{1} << d;
    }
  }
  return true;
}

bool DumpMerge::ErrorSector(d88_record* at) const {
  if (!errorAt) return false;
  *at = errorSector;
  return true;
}

d88_merge_summary DumpMerge::Totals() const {
  d88_merge_summary totals = {};
  d88_merge_totals(report, &totals);
  return totals;
}

int32_t DumpMerge::SectorCount() const { return d88_merge_count(report); }

MergedSector DumpMerge::Sector(int32_t i) const {
  MergedSector out;
  d88_merge_sector sector;
  if (d88_merge_entry(report, i, &sector) != 1) return out;
  out.what = sector.what;
  out.track = sector.track;
  out.c = sector.c;
  out.h = sector.h;
  out.r = sector.r;
  out.n = sector.n;
  out.taken = sector.taken;
  out.good = sector.good;
  for (int32_t f = 0; f < fileCount && out.file < 0; ++f)
    if (Reads(files[f].entry, sector)) out.file = f;
  // Two good copies, each held by one dump: no majority, the first taken.
  out.oneToOne = sector.what == D88_MERGE_CONFLICT && DumpsIn(sector.good) == 2;
  return out;
}

}  // namespace tool
