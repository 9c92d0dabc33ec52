// The account of a merge of a kind's dumps, as the page reads it.
#include "page/dump_merge.h"

#include "d88/d88.h"
#include "tool/dump_merge.h"

namespace page {

namespace {

// Any value other than mended or conflict comes out as "bad", so a new kind of outcome would need
// its own case here.
const char* WhatName(int what) {
  if (what == D88_MERGE_MENDED) return "mended";
  return what == D88_MERGE_CONFLICT ? "conflict" : "bad";
}

// Bit i of `dumps` stands for the dump at index i of the paths given to MergeDumps. With count 3,
// the value 5 (binary 101) prints [0, 2], and 0 prints []. Bits from `count` up are ignored, and
// `count` must not pass 64, the width of the shifted value.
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

// The first print leaves the object open after "sector", so each branch below must supply a value
// and the closing brace.
void WriteFailure(std::FILE* out, const tool::DumpMerge& merge) {
  std::fprintf(out, "{\"merged\": false, \"error\": \"%s\", \"sector\": ",
               merge.Error() == D88_ERR_GEOMETRY ? "geometry" : "other");
  d88_record at;
  if (merge.ErrorSector(&at))
    std::fprintf(out,
                 "{\"track\": %d, \"c\": %d, \"h\": %d, \"r\": %d, "
                 "\"n\": %d}}\n",
                 static_cast<int>(at.track), at.c, at.h, at.r, at.n);
  else
    std::fputs("null}\n", out);
}

void WriteAccount(std::FILE* out, const tool::DumpMerge& merge) {
  const d88_merge_summary totals = merge.Totals();
  const int32_t count = merge.DumpCount();
  std::fprintf(out,
               "{\"merged\": true, \"error\": null, \"sectors\": %d, "
               "\"mended\": %d, \"conflicts\": %d, \"bad\": %d, "
               "\"entries\": [",
               totals.sectors, totals.mended, totals.conflicts, totals.bad);
  for (int32_t i = 0; i < merge.SectorCount(); ++i) {
    const tool::MergedSector sector = merge.Sector(i);
    std::fprintf(out,
                 "%s\n{\"what\": \"%s\", \"track\": %d, \"c\": %d, "
                 "\"h\": %d, \"r\": %d, \"n\": %d, \"taken\": %d, \"good\": ",
                 i == 0 ? "" : ",", WhatName(sector.what),
                 static_cast<int>(sector.track), sector.c, sector.h, sector.r,
                 sector.n, sector.taken);
    WriteDumps(out, sector.good, count);
    // A negative index means no file goes with the sector, so File is not called for it.
    if (sector.file >= 0)
      std::fprintf(out, ", \"file\": \"%s\"", merge.File(sector.file).name);
    else
      std::fputs(", \"file\": null", out);
    std::fprintf(out, ", \"oneToOne\": %s}",
                 sector.oneToOne ? "true" : "false");
  }
  std::fputs("],\n\"files\": [", out);
  for (int32_t f = 0; f < merge.FileCount(); ++f) {
    std::fprintf(out, "%s\n{\"name\": \"%s\", \"differs\": ", f == 0 ? "" : ",",
                 merge.File(f).name);
    WriteDumps(out, merge.Differs(f), count);
    std::fputc('}', out);
  }
  std::fputs("]}\n", out);
}

}  // namespace

bool MergeDumps(const char* const* paths, int32_t count, tool::DiskKind kind,
                const char* mergedPath, std::FILE* out) {
  // Nothing is written to `out` on this return. The check also keeps the loops below within
  // `dumps`.
  if (count < 2 || count > tool::MaxDumps) return false;
  d88_image* dumps[tool::MaxDumps] = {};
  bool opened = true;
  for (int32_t i = 0; i < count; ++i) {
    dumps[i] = d88_open(paths[i]);
    opened = opened && dumps[i] != nullptr;
  }
  // One object serves every call, so calls must not overlap.
  static tool::DumpMerge merge;
  bool saved = false;
  if (opened && merge.Merge(dumps, count, kind)) {
    // The account tells of the merge alone: when the save fails it still says "merged": true, and
    // just the return value shows the failure.
    saved = d88_save(merge.Merged(), mergedPath) == 1;
    WriteAccount(out, merge);
  } else if (!opened) {
    std::fputs(
        "{\"merged\": false, \"error\": \"other\", "
        "\"sector\": null}\n",
        out);
  } else {
    WriteFailure(out, merge);
  }
  // All three outcomes come through here, so dumps opened beside one that failed are closed too.
  for (int32_t i = 0; i < count; ++i) d88_close(dumps[i]);
  return saved;
}

}  // namespace page
