// The dumps of the set's disks that the images of a dropped run hold,
// gathered before the walk: where several images (each file, and each
// member of an archive) hold a disk of one kind, they are dumps of one disk
// and are merged (DumpMerge), so that the walk takes that kind's files from
// the merged disk alone.
#ifndef TOOL_DROPPED_DUMPS_H_
#define TOOL_DROPPED_DUMPS_H_

#include "platform/platform.h"

#include <cstdint>

#include "tool/catalogue.h"
#include "tool/dump_merge.h"

namespace tool {

// The largest disk taken as a dump (the set's disks take about 350 KB); a
// larger one is no dump, and its image is walked as the command line walks
// it.
constexpr int32_t MaxDumpDiskBytes = 2 * 1024 * 1024;
// A dump's name, in PathChar units with its terminator: a file name's
// longest on Windows, and an archive member's.
constexpr int32_t MaxDumpNameSize = 256;

// What became of a kind's dumps.
enum class DumpState {
  Single,  // one image (or none) holds the kind: walked as it is
  Merged,  // merged: its files come from the merged disk
  Failed,  // they could not be merged: each walked, the later replacing
};

// Forgets every dump of an earlier gathering.
void ForgetDumps();

// Takes the disks of the set on the image open in the tool's reader
// (Image), the `ordinal`-th image of the run counted from 0, named `name`
// (copied; cut at MaxDumpNameSize units): of each kind, its last disk (one
// image that holds several disks of a kind keeps the command line's rule),
// copied into a handle of its own. Returns whether it holds a disk of the set.
// Of a kind, the dumps past MaxDumps are passed over.
bool GatherDumps(int32_t ordinal, const platform::PathChar* name);

// Merges each kind that two or more images hold; afterwards DumpStateOf
// tells what became of each. The copies are released.
void MergeDumps();

DumpState DumpStateOf(DiskKind kind);
// The kind's merge, with the merged disk; valid while it is Merged.
const DumpMerge& MergeOf(DiskKind kind);
// The kind's dumps gathered, and the name of dump `i` of them.
int32_t DumpCountOf(DiskKind kind);
const platform::PathChar* DumpName(DiskKind kind, int32_t i);
// The ordinals of the images that hold its first and its last dump, and
// the first dump's disk in its image.
int32_t FirstDumpImage(DiskKind kind);
int32_t FirstDumpDisk(DiskKind kind);
int32_t LastDumpImage(DiskKind kind);

// The merged disk of a Merged kind opened in the tool's reader (Image),
// disk 0 selected, its sectors 1 to 16: false, with Image closed, when
// its bytes cannot be had. The reader reads them in place until the next
// call or ForgetDumps.
bool OpenMergedDisk(DiskKind kind);

}  // namespace tool

#endif  // TOOL_DROPPED_DUMPS_H_
