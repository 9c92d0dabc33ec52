// The walk over the disks of an image, or of the images inside an archive:
// which disk is which, and what each gives.
#ifndef TOOL_DISK_WALK_H_
#define TOOL_DISK_WALK_H_

#include "platform/platform.h"

#include <cstdint>

#include "archives/archive_images.h"
#include "archives/archive_kind.h"
#include "platform/byte_source.h"
#include "tool/catalogue.h"

namespace tool {

// Walks every disk of the image open in the tool's reader: reports each
// disk it recognises and extracts its files. Returns the exit status: 0
// when every recognised file came out complete (also when nothing was
// recognised); 1 when a file is missing, incomplete or could not be
// written, a read of the image failed, the image ends inside a disk where
// the walk needed its bytes, or it holds more disks than the reader takes
// (the first MaxDisks are walked).
int WalkDisks();

// Selects disk `index` of the tool's reader, numbers its sectors 1 to 16
// and reads its identification sector into the transfer buffer: what that
// sector shows (a kind's finding, NoIdSector where it is not read whole).
DiskFinding FindDiskKind(int32_t index);

// Ends the walk of an image's disks: writes the line for an image holding
// more disks than the reader takes, and the one for a failed read or an
// image cut inside a disk. False when either was written.
bool EndImageWalk();

// Reads the images inside the archive of `kind` that `source` holds and
// walks each member as an image file of its own, in archive order: its own
// disks, limit and cut-image test, as if the tool ran on each in turn.
// Returns the exit status: 1 when any member's walk gives 1; 1 with a
// message and nothing walked when the archive holds no image, its images
// exceed the bound, it is of a format the tool does not read, encrypted or
// an archive inside the archive, or this build reads no archives. A member
// that could not be read in full is reported as a read failure, with
// status 1, after the members before it were walked.
int WalkArchive(platform::ByteSource& source, archives::ArchiveKind kind);

// The message for an archive that yields no image to walk, into
// `message`; false for an archive whose images are walked (Complete, and
// UpToFailure, whose members up to the failure are).
bool ArchiveMessage(archives::ArchiveResult result, MessageId* message);

// Opens the file `path` as the tool's ImageFile. Returns false, having
// written the open-failure message, when it cannot be opened.
bool OpenImageFile(const platform::PathChar* path);

// Walks the file that OpenImageFile opened: as an archive when its first
// bytes say so (WalkArchive), else as an image (WalkDisks). Returns the
// exit status of that walk.
int WalkImageFile();

}  // namespace tool

#endif  // TOOL_DISK_WALK_H_
