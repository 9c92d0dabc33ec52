// Several dumps of one disk merged sector by sector on each dump's own
// verdict, disk by disk, with the tally of what was mended, in conflict or
// still bad.
#ifndef D88_MERGE_H_
#define D88_MERGE_H_

#include "d88/array.h"
#include "d88/core.h"
#include "d88/d88.h"

namespace d88 {

// Every sector mended, in conflict or still bad, in disk, track and record
// order, and the counts of all of them.
struct MergeReport {
  Array<d88_merge_sector> sectors;
  d88_merge_summary summary = {};
};

// Merges the `count` dumps (2 to MaxDumps, none null) into `merged`, a new
// image of no disks, and tells what it did in `report`: Error::Ok, or why
// it failed, `merged` and `report` then holding part of it. The sector
// where the dumps part (Error::Geometry) is named on dumps[0], whose Done
// then says what its reads met.
Error Merge(Core* const* dumps, int count, Core* merged, MergeReport* report);

}  // namespace d88

#endif  // D88_MERGE_H_
