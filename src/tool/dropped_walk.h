// The walk of a dropped run's images: each file given, or each member of
// an archive, in turn, as the command line walks one; but the disks of a
// kind whose dumps were merged give their files from the merged disk.
#ifndef TOOL_DROPPED_WALK_H_
#define TOOL_DROPPED_WALK_H_

#include "platform/platform.h"

#include <cstdint>

#include "archives/archive_images.h"
#include "platform/byte_source.h"
#include "tool/catalogue.h"

namespace tool {

// Called for each image of a file: `source` holds it, `member` is its
// archive member's name (UTF-8, "" for one without a name) or nullptr for
// the file itself.
using ImageVisit = void (*)(platform::ByteSource& source, const char* member,
                            void* context);

// Calls `visit` for each image that the file open as ImageFile holds: the
// file itself, or each member of the archive it is, in archive order.
// Returns the archive's result (Complete for a file that is no archive);
// for one that yields no image (ArchiveMessage), `visit` is never called.
archives::ArchiveResult VisitImages(ImageVisit visit, void* context);

// Walks the disks of the image open in the tool's reader (Image), the
// `ordinal`-th image of the run, as WalkDisks does: but a disk of a kind
// whose dumps were merged is passed over in silence (its files come from
// the merged disk), and behind the recognition of the first dump of a
// kind whose dumps could not be merged comes the line that says so, with
// its English when `english`. Returns the exit status; `*found` tells
// whether a disk of the set was recognised.
int WalkDroppedDisks(int32_t ordinal, bool english, bool* found);

// Writes what the merge of the Merged kind `kind` did and cuts its files
// from the merged disk, into the working directory. Returns the exit
// status: 1 when a file is not complete or two dumps disagree with none
// to decide.
int ExtractMergedKind(DiskKind kind, bool english);

}  // namespace tool

#endif  // TOOL_DROPPED_WALK_H_
