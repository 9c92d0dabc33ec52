// The merge of a kind's dumps and its account, over libd88's C interface.
#include "page/dump_merge.h"

#include <cstring>

#include "d88/d88.h"

namespace page {

namespace {

constexpr int32_t MaxDumps = D88_MAX_DUMPS;
constexpr int32_t SectorSize = 128 << tool::SizeCode;
// The longest catalogued file, its header included, with room to spare.
constexpr int32_t MaxFileBytes = 16 * SectorSize;

// Whether the file's run, as the tool steps through it, reads `sector`
// with the ID a run asks for.
bool Reads(const tool::FileEntry& entry, const d88_merge_sector& sector) {
  return sector.c == sector.track / 2 && sector.h == sector.track % 2 &&
         sector.n == tool::SizeCode &&
         tool::RunCovers(entry, sector.track, sector.r);
}

// What one run of the tool gives of a file on disk 0 of an image: its
// bytes, its header included, as far as its sectors run, and whether the
// dump records a failed read, or an ID held twice, in them.
struct FileRead {
  size_t size = 0;
  bool flawed = false;
};

FileRead ReadFile(d88_image* image, const tool::FileEntry& entry,
                  uint8_t* dest) {
  FileRead read;
  read.size = d88_read_sectors(
      image, 0, entry.track, entry.track / 2, entry.track % 2, entry.sector,
      tool::SizeCode, tool::FirstSector, tool::LastSector, dest,
      static_cast<size_t>(tool::HeaderSkip + entry.size));
  d88_report report;
  read.flawed = d88_last_report(image, &report) == 1 &&
                (report.failed_track >= 0 || report.duplicate_track >= 0);
  return read;
}

const char* WhatName(int what) {
  if (what == D88_MERGE_MENDED) return "mended";
  return what == D88_MERGE_CONFLICT ? "conflict" : "bad";
}

void WriteDumps(std::FILE* out, uint64_t dumps, int32_t count) {
  std::fputc('[', out);
  bool first = true;
  for (int32_t i = 0; i < count; ++i) {
    if ((dumps >> i & 1) == 0) continue;
    std::fprintf(out, "%s%d", first ? "" : ", ", static_cast<int>(i));
    first = false;
  }
  std::fputc(']', out);
}

void WriteFailure(std::FILE* out, d88_image* first) {
  const int code = first != nullptr ? d88_error(first) : D88_ERR_IO;
  std::fprintf(out, "{\"merged\": false, \"error\": \"%s\", \"sector\": ",
               code == D88_ERR_GEOMETRY ? "geometry" : "other");
  d88_record at;
  if (first != nullptr && d88_error_sector(first, &at) == 1)
    std::fprintf(out,
                 "{\"track\": %d, \"c\": %d, \"h\": %d, \"r\": %d, "
                 "\"n\": %d}}\n",
                 static_cast<int>(at.track), at.c, at.h, at.r, at.n);
  else
    std::fputs("null}\n", out);
}

void WriteAccount(std::FILE* out, const d88_merge_report* report,
                  d88_image* merged, d88_image* const* dumps, int32_t count,
                  tool::DiskKind kind) {
  tool::CataloguedFile files[tool::MaxKindFiles];
  const int32_t fileCount = tool::CataloguedFiles(kind, files);
  d88_merge_summary totals = {};
  d88_merge_totals(report, &totals);
  std::fprintf(out,
               "{\"merged\": true, \"error\": null, \"sectors\": %d, "
               "\"mended\": %d, \"conflicts\": %d, \"bad\": %d, "
               "\"entries\": [",
               totals.sectors, totals.mended, totals.conflicts, totals.bad);
  const int entries = d88_merge_count(report);
  for (int i = 0; i < entries; ++i) {
    d88_merge_sector sector;
    d88_merge_entry(report, i, &sector);
    const char* file = nullptr;
    for (int32_t f = 0; f < fileCount && file == nullptr; ++f)
      if (Reads(files[f].entry, sector)) file = files[f].name;
    std::fprintf(out,
                 "%s\n{\"what\": \"%s\", \"track\": %d, \"c\": %d, "
                 "\"h\": %d, \"r\": %d, \"n\": %d, \"taken\": %d, \"good\": ",
                 i == 0 ? "" : ",", WhatName(sector.what), sector.track,
                 sector.c, sector.h, sector.r, sector.n, sector.taken);
    WriteDumps(out, sector.good, count);
    if (file != nullptr)
      std::fprintf(out, ", \"file\": \"%s\"}", file);
    else
      std::fputs(", \"file\": null}", out);
  }
  std::fputs("],\n\"files\": [", out);
  static uint8_t mine[MaxFileBytes];
  static uint8_t theirs[MaxFileBytes];
  for (int32_t f = 0; f < fileCount; ++f) {
    const FileRead got = ReadFile(merged, files[f].entry, mine);
    uint64_t differs = 0;
    for (int32_t d = 0; d < count; ++d) {
      const FileRead other = ReadFile(dumps[d], files[f].entry, theirs);
      if (other.size != got.size || other.flawed != got.flawed ||
          std::memcmp(mine, theirs, got.size) != 0)
        differs |= uint64_t{1} << d;
    }
    std::fprintf(out, "%s\n{\"name\": \"%s\", \"differs\": ", f == 0 ? "" : ",",
                 files[f].name);
    WriteDumps(out, differs, count);
    std::fputc('}', out);
  }
  std::fputs("]}\n", out);
}

}  // namespace

bool MergeDumps(const char* const* paths, int32_t count, tool::DiskKind kind,
                const char* mergedPath, std::FILE* out) {
  if (count < 2 || count > MaxDumps) return false;
  d88_image* dumps[MaxDumps] = {};
  bool opened = true;
  for (int32_t i = 0; i < count; ++i) {
    dumps[i] = d88_open(paths[i]);
    opened = opened && dumps[i] != nullptr;
  }
  d88_merge_report* report = nullptr;
  d88_image* merged = opened ? d88_merge(dumps, count, &report) : nullptr;
  bool saved = false;
  if (merged == nullptr) {
    WriteFailure(out, dumps[0]);
  } else {
    saved = d88_save(merged, mergedPath) == 1;
    WriteAccount(out, report, merged, dumps, count, kind);
  }
  d88_merge_free(report);
  d88_close(merged);
  for (int32_t i = 0; i < count; ++i) d88_close(dumps[i]);
  return saved;
}

}  // namespace page
