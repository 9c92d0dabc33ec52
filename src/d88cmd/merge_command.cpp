// merge OUT DUMP DUMP...: several dumps of one disk merged sector by sector
// on each dump's own verdict, the merged image written to OUT and what the
// merge did told, one line per sector mended, in conflict or still bad.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "d88/d88.h"
#include "d88cmd/commands.h"
#include "d88cmd/image_files.h"
#include "d88cmd/report.h"

namespace d88cmd {

namespace {

// Merges the dumps in one library call and reports the outcome: RunMerge opens them all, refuses
// what cannot be merged whole, prints a line per reported sector through Tell and then the totals,
// and saves the image last. The error of the merge is kept on the first dump, so it is copied
// before other calls on that dump. Nothing is written to OUT unless every dump was read without a
// failure.
constexpr int MaxDumps = D88_MAX_DUMPS;

// The dumps that hold a good copy, by their names: "a.d88, b.d88".
std::string GoodDumps(uint64_t good, const std::vector<const char*>& dumps) {
  std::string names;
  for (size_t d = 0; d < dumps.size(); ++d) {
    // Bit d of `good` stands for dumps[d]: a value of 5 over a.d88, b.d88 and c.d88 gives "a.d88,
    // c.d88".
    if ((good >> d & 1) == 0) continue;
    if (!names.empty()) names += ", ";
    names += dumps[d];
  }
  return names.empty() ? "none" : names;
}

void Tell(const d88_merge_sector& sector,
          const std::vector<const char*>& dumps) {
  std::printf("disk %d, track %d, sector (%u, %u, %u, %u): ", sector.disk + 1,
              sector.track, sector.c, sector.h, sector.r, sector.n);
  // `taken` indexes the dumps in the order they were given to d88_merge, which is the order of the
  // names passed in here.
  switch (sector.what) {
    case D88_MERGE_MENDED:
      std::printf("mended from %s\n", dumps[sector.taken]);
      break;
    case D88_MERGE_CONFLICT:
      std::printf("good copies differ (good in %s): took %s's\n",
                  GoodDumps(sector.good, dumps).c_str(), dumps[sector.taken]);
      break;
    default:
      std::printf("bad in every dump: kept %s's failed copy\n",
                  dumps[sector.taken]);
      break;
  }
}

}  // namespace

int RunMerge(const Invocation& invocation) {
  const char* out = invocation.operands[0];
  // The first operand is OUT and the rest are dumps. Below, dumps[0] is used without a check, so
  // at least one dump must be among the operands.
  const std::vector<const char*> paths(invocation.operands.begin() + 1,
                                       invocation.operands.end());
  if (paths.size() > static_cast<size_t>(MaxDumps))
    return UsageError("merge: at most %d dumps", MaxDumps);
  // `images` owns the handles and closes them on every return; `dumps` holds the same pointers for
  // the C call. Index d means the same dump in both and in `paths`.
  std::vector<ImageHandle> images;
  std::vector<d88_image*> dumps;
  for (const char* path : paths) {
    images.push_back(OpenImage(path));
    if (!images.back()) return StatusFailed;
    dumps.push_back(images.back().get());
  }
  for (size_t d = 0; d < dumps.size(); ++d)
    if (TellMoreDisks(dumps[d], paths[d], "would be dropped: not merged"))
      return StatusFailed;
  d88_merge_report* report = nullptr;
  ImageHandle merged(
      d88_merge(dumps.data(), static_cast<int>(dumps.size()), &report));
  // What the merge left on the first dump, before other calls clear it.
  const int error = d88_error(dumps[0]);
  d88_record at = {};
  // Zero would name the first disk, so -1 marks that no disk has been filled in.
  at.disk = -1;
  const bool named = d88_error_sector(dumps[0], &at) != 0;
  // A read failure is told ahead of the merge's own error, and ends the run even if an image came
  // out.
  for (size_t d = 0; d < dumps.size(); ++d)
    if (ReadStatus(dumps[d], paths[d]) != StatusOk) {
      d88_merge_free(report);
      return StatusFailed;
    }
  if (!merged) {
    if (error != D88_ERR_GEOMETRY) {
      // For a difference in layout the message is as exact as the position allows: a sector when a
      // track is named, a disk when only that is, otherwise the number of disks.
      Complain(out, "not written: %s", d88_error_text(error));
    } else if (named && at.track >= 0) {
      Complain(out,
               "not written: the dumps differ in layout at disk %d, track "
               "%d, sector (%u, %u, %u, %u)",
               at.disk + 1, at.track, at.c, at.h, at.r, at.n);
    } else if (named && at.disk >= 0) {
      Complain(out, "not written: disk %d has another media type in a dump",
               at.disk + 1);
    } else {
      Complain(out, "not written: the dumps hold different numbers of disks");
    }
    return StatusFailed;
  }
  d88_merge_sector sector;
  for (int i = 0; d88_merge_entry(report, i, &sector); ++i) Tell(sector, paths);
  d88_merge_summary summary = {};
  d88_merge_totals(report, &summary);
  d88_merge_free(report);
  std::printf("%d sectors: %d mended, %d in conflict, %d bad in every dump\n",
              summary.sectors, summary.mended, summary.conflicts, summary.bad);
  // A dry run prints the same lines and returns the same status, but leaves OUT alone.
  if (!invocation.dryRun && !SaveImage(merged.get(), out)) return StatusFailed;
  // Mended sectors alone still count as success; a single conflict or bad sector gives
  // StatusFound, though the image has been saved.
  return summary.conflicts + summary.bad > 0 ? StatusFound : StatusOk;
}

}  // namespace d88cmd
