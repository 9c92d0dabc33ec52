// The merge of several dumps, disk by disk, over the merge of each track.
#include "d88/merge.h"

#include "d88/merge_track.h"

namespace d88 {

namespace {

// Counts `sector` in the report, and lists it where it was not simply the
// first dump's copy: false when memory cannot be had.
bool Tally(const MergedSector& sector, int disk, int track,
           MergeReport* report) {
  d88_merge_summary& summary = report->summary;
  ++summary.sectors;
  int what = 0;
  if (sector.good == 0) {
    what = D88_MERGE_BAD;
    ++summary.bad;
  } else if (sector.conflict) {
    what = D88_MERGE_CONFLICT;
    ++summary.conflicts;
  } else if (sector.taken != 0) {
    what = D88_MERGE_MENDED;
    ++summary.mended;
  }
  if (what == 0) return true;
  const d88_merge_sector note = {what,     disk,         track,
                                 sector.c, sector.h,     sector.r,
                                 sector.n, sector.taken, sector.good};
  return report->sectors.Push(note);
}

// Names the sector where the dumps part on the first, and fails.
Error Misfit(Core* first, const MergeFault& fault) {
  first->NameFault(fault.disk, fault.track, fault.c, fault.h, fault.r, fault.n,
                   -1);
  return Error::Geometry;
}

}  // namespace

Error Merge(Core* const* dumps, int count, Core* merged, MergeReport* report) {
  Core* first = dumps[0];
  D88Image* readers[MaxDumps] = {};
  for (int d = 0; d < count; ++d) readers[d] = &dumps[d]->Reader();
  D88Image& reader = *readers[0];
  const int disks = first->DiskCount();
  for (int d = 1; d < count; ++d)
    if (dumps[d]->DiskCount() != disks) return Misfit(first, MergeFault());
  MergeTrack track;
  for (int disk = 0; disk < disks; ++disk) {
    uint8_t header[DiskHeaderSize];
    bool read = reader.ReadDiskHeader(disk, header);
    for (int d = 0; read && d < count; ++d)
      read = dumps[d]->Select(disk) == Error::Ok;
    Error code = read ? Error::Ok : Error::Io;
    MergeFault fault;
    fault.disk = disk;
    for (int d = 1; code == Error::Ok && d < count; ++d)
      if (readers[d]->MediaType() != reader.MediaType()) code = Error::Geometry;
    DiskBuilder builder(header);
    // Room for about the first dump's disk, where the file holds that much
    // of it: a size field may say anything.
    DiskInfo info;
    const int64_t held = reader.ImageSize();
    if (reader.GetDisk(disk, &info) && info.size > 0 &&
        (held < 0 || info.offset <= held - info.size))
      builder.Reserve(static_cast<size_t>(info.size));
    for (int t = 0; code == Error::Ok && t < MaxTracks; ++t) {
      builder.BeginTrack(t);
      fault.track = t;
      code = track.Merge(readers, count, t, &builder, &fault);
      for (int i = 0; code == Error::Ok && i < track.Sectors(); ++i)
        if (!Tally(track.Sector(i), disk, t, report)) code = Error::Memory;
    }
    int64_t size = 0;
    uint8_t* block = code == Error::Ok ? builder.TakeDisk(&size) : nullptr;
    if (code == Error::Ok && block == nullptr) code = Error::Memory;
    int index = -1;
    if (code == Error::Ok) code = merged->AppendDisk(block, size, true, &index);
    if (code == Error::Geometry) return Misfit(first, fault);
    if (code != Error::Ok) return code;
  }
  return Error::Ok;
}

}  // namespace d88
