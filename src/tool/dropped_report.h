// What a dropped run's window says of a merge of a kind's dumps: the
// sectors taken from a dump other than the first, each named by its file,
// and the sectors whose dumps disagree, in the terms the page uses.
#ifndef TOOL_DROPPED_REPORT_H_
#define TOOL_DROPPED_REPORT_H_

#include "tool/catalogue.h"

namespace tool {

// The mended sectors named before "N more", and the conflicts.
constexpr int MaxNamedMended = 3;
constexpr int MaxNamedConflicts = 8;

// Writes the lines of the Merged kind's merge (dropped_dumps.h): how many
// dumps were merged, each mended sector ("DRIVER: track 7, sector 3 from
// NAME", "track 7, sector 3 (no file) from NAME"; after MaxNamedMended,
// their count), each conflict with the dumps that hold good copies and
// the one taken, a conflict of two dumps said as such (after
// MaxNamedConflicts, their count), each followed by its English when
// `english`. The sectors no dump holds good are left to the extraction,
// which names the files they break. Returns false when two dumps disagree
// with none to decide: the file may hold the wrong copy.
bool WriteMergeReport(DiskKind kind, bool english);

}  // namespace tool

#endif  // TOOL_DROPPED_REPORT_H_
