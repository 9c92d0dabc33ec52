// The C interface's merge of several dumps of one disk, sector by sector
// on each dump's own verdict.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "d88/c_handle.h"
#include "d88/image_edits.h"
#include "d88/merge_track.h"

using d88::Begin;
using d88::DiskBuilder;
using d88::Finish;

// A growing list of the sectors worth telling of, with the totals beside it. `count` entries are
// in use out of `capacity` allocated, and the report owns the array.
struct d88_merge_report {
  d88_merge_sector* sectors;
  int count;
  int capacity;
  d88_merge_summary summary;
};

namespace {

constexpr int MaxDumps = 64;

d88_merge_report* NewReport() {
  // Zeroed memory is a valid empty report: a NULL array that realloc and free both accept, and
  // totals that start at 0.
  d88_merge_report* report =
      static_cast<d88_merge_report*>(std::calloc(1, sizeof(d88_merge_report)));
  return report;
}

// Appends a copy of `sector`, doubling the room when it is full: 64, 128, 256 entries and so on.
// When realloc fails the old array stays in the report, so d88_merge_free still frees it.
bool Note(d88_merge_report* report, const d88_merge_sector& sector) {
  if (report->count == report->capacity) {
    const int grown = report->capacity > 0 ? report->capacity * 2 : 64;
    void* larger = std::realloc(
        report->sectors, sizeof(d88_merge_sector) * static_cast<size_t>(grown));
    if (larger == nullptr) return false;
    report->sectors = static_cast<d88_merge_sector*>(larger);
    report->capacity = grown;
  }
  report->sectors[report->count++] = sector;
  return true;
}

// Names the sector where the dumps part on dumps[0], and fails with
// D88_ERR_GEOMETRY.
d88_image* Misfit(d88_image* first, const d88::MergeFault& fault) {
  d88::NameSector(first, fault.disk, fault.track, fault.c, fault.h, fault.r,
                  fault.n, -1);
  return Finish(first, D88_ERR_GEOMETRY, static_cast<d88_image*>(nullptr));
}

}  // namespace

extern "C" {

d88_image* d88_merge(d88_image* const* dumps, int count,
                     d88_merge_report** report) {
  // Cleared before any check, so a failed merge leaves the caller with NULL and not a stale
  // pointer.
  if (report != nullptr) *report = nullptr;
  // Failures are recorded on dumps[0], the one handle sure to exist; without it there is only
  // errno to tell of them.
  d88_image* first = dumps != nullptr && count > 0 ? dumps[0] : nullptr;
  if (!Begin(first)) {
    errno = EINVAL;
    return nullptr;
  }
  bool given = count >= 2 && count <= MaxDumps;
  // Stops at the first NULL, and reads no entry at all when `count` is out of range.
  for (int d = 0; given && d < count; ++d) given = dumps[d] != nullptr;
  if (!given)
    return Finish(first, D88_ERR_ARGUMENT, static_cast<d88_image*>(nullptr));
  const int disks = first->reader.DiskCount();
  for (int d = 1; d < count; ++d)
    if (dumps[d]->reader.DiskCount() != disks) {
      d88::MergeFault fault;
      return Misfit(first, fault);
    }
  d88_merge_report* made = NewReport();
  d88_image* merged = d88_new();
  if (made == nullptr || merged == nullptr) {
    // Either of the two may be the one that failed; both calls accept NULL.
    d88_merge_free(made);
    d88_close(merged);
    return Finish(first, D88_ERR_MEMORY, static_cast<d88_image*>(nullptr));
  }
  d88::MergeTrack track;
  for (int disk = 0; disk < disks; ++disk) {
    uint8_t header[d88::DiskHeaderSize];
    bool read = first->reader.ReadDiskHeader(disk, header);
    // Puts each dump on the same disk, because the media comparison and the track merge below work
    // on whatever disk a reader has selected.
    for (int d = 0; read && d < count; ++d) read = d88::Select(dumps[d], disk);
    int code = read ? D88_OK : D88_ERR_IO;
    d88::MergeFault fault;
    fault.disk = disk;
    for (int d = 1; code == D88_OK && d < count; ++d)
      if (dumps[d]->reader.MediaType() != first->reader.MediaType())
        code = D88_ERR_GEOMETRY;
    DiskBuilder builder(header);
    // Room for about the first dump's disk, where the file holds that much
    // of it: a size field may say anything.
    d88::DiskInfo info;
    // A negative size skips the bound. Comparing with `held - info.size` avoids adding two values
    // from the file: with 1000 bytes held, a disk at 700 of size 400 fails as 700 > 600, and
    // nothing is reserved.
    const int64_t held = first->reader.ImageSize();
    if (first->reader.GetDisk(disk, &info) && info.size > 0 &&
        (held < 0 || info.offset <= held - info.size))
      builder.Reserve(static_cast<size_t>(info.size));
    for (int t = 0; code == D88_OK && t < d88::MaxTracks; ++t) {
      builder.BeginTrack(t);
      fault.track = t;
      // Adds the merged track to the builder and leaves its sectors to be looked at below; `fault`
      // is what Misfit reports if the dumps part here.
      code = track.Merge(dumps, count, t, &builder, &fault);
      for (int i = 0; code == D88_OK && i < track.Sectors(); ++i) {
        const d88::MergedSector& sector = track.Sector(i);
        ++made->summary.sectors;
        int what = 0;
        // The order ranks the verdicts, so a sector adds to at most one of the three totals. One
        // with no good copy is bad whatever else holds; a good one without conflict counts as
        // mended only if `taken` is not 0.
        if (sector.good == 0) {
          what = D88_MERGE_BAD;
          ++made->summary.bad;
        } else if (sector.conflict) {
          what = D88_MERGE_CONFLICT;
          ++made->summary.conflicts;
        } else if (sector.taken != 0) {
          what = D88_MERGE_MENDED;
          ++made->summary.mended;
        }
        // A sector with nothing to tell is in the total but gets no entry, so the list can be
        // shorter than `summary.sectors`.
        if (what == 0) continue;
        const d88_merge_sector note = {what,     disk,         t,
                                       sector.c, sector.h,     sector.r,
                                       sector.n, sector.taken, sector.good};
        if (!Note(made, note)) code = D88_ERR_MEMORY;
      }
    }
    int64_t size = 0;
    uint8_t* block = code == D88_OK ? builder.Finish(&size) : nullptr;
    if (code == D88_OK && block == nullptr) code = D88_ERR_MEMORY;
    // The error is fetched from `merged` here, since the cleanup below closes that handle.
    if (code == D88_OK && d88::AppendDisk(merged, block, size, true) < 0)
      code = d88_error(merged);
    // One failing disk drops the whole merge, disks already appended included, so no partial image
    // is returned.
    if (code != D88_OK) {
      d88_merge_free(made);
      d88_close(merged);
      if (code == D88_ERR_GEOMETRY) return Misfit(first, fault);
      return Finish(first, code, static_cast<d88_image*>(nullptr));
    }
  }
  // The report passes to the caller, who ends it with d88_merge_free.
  if (report != nullptr)
    *report = made;
  else
    d88_merge_free(made);
  return Finish(first, D88_OK, merged);
}

int d88_merge_count(const d88_merge_report* report) {
  return report != nullptr ? report->count : 0;
}

int d88_merge_entry(const d88_merge_report* report, int i,
                    d88_merge_sector* out) {
  if (report == nullptr || out == nullptr || i < 0 || i >= report->count)
    return 0;
  *out = report->sectors[i];
  return 1;
}

int d88_merge_totals(const d88_merge_report* report, d88_merge_summary* out) {
  if (report == nullptr || out == nullptr) return 0;
  *out = report->summary;
  return 1;
}

void d88_merge_free(d88_merge_report* report) {
  if (report == nullptr) return;
  // The array goes first, as its pointer is lost with the report.
  std::free(report->sectors);
  std::free(report);
}

}  // extern "C"
