// The tool's entry routine: the command line and the walk over the disks.
#ifndef TOOL_DISK_WALK_H_
#define TOOL_DISK_WALK_H_

#include "platform/platform.h"

#include <cstdint>

#include "archives/archive_kind.h"
#include "d88/byte_source.h"
#include "tool/catalogue.h"

namespace tool {

// Decides the kind of a disk from the first 32 bytes of its identification
// sector. Returns false, leaving `kind` as it was, when it is none of the
// three.
bool RecognizeDisk(const uint8_t* sector, DiskKind* kind);

// Walks every disk of the image open in the tool's reader: reports each
// disk it recognises and extracts its files. Returns the exit status: 0
// when every recognised file came out complete (also when nothing was
// recognised); 1 when a file is missing, incomplete or could not be
// written, a read of the image failed, the image ends inside a disk where
// the walk needed its bytes, or it holds more disks than the reader takes
// (the first MaxDisks are walked).
int WalkDisks();

// Reads the images inside the archive of `kind` that `source` holds and
// walks each member as an image file of its own, in archive order: its own
// disks, limit and cut-image test, as if the tool ran on each in turn.
// Returns the exit status: 1 when any member's walk gives 1; 1 with a
// message and nothing walked when the archive holds no image, its images
// exceed the bound, it is of a format the tool does not read, encrypted or
// an archive inside the archive, or this build reads no archives. A member
// that could not be read in full is reported as a read failure, with
// status 1, after the members before it were walked.
int WalkArchive(d88::ByteSource& source, archives::ArchiveKind kind);

// Runs the tool on `argv` (`argc` elements, the program name first, which
// the usage line gives as `programName`): opens the image named by the one
// argument and walks its disks, or those of the images inside it when it
// is an archive. Returns the exit status: that of WalkDisks or
// WalkArchive, or 1 on a wrong argument count or an image that cannot be
// opened. Every progress line is written out before it returns.
int RunTool(int argc, const platform::PathChar* const* argv,
            const char* programName);

}  // namespace tool

#endif  // TOOL_DISK_WALK_H_
