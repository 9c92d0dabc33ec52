// The tool's entry routine: the command line and the walk over the disks.
#ifndef TOOL_DISK_WALK_H_
#define TOOL_DISK_WALK_H_

#include <cstdint>

#include "d88/image_stream.h"
#include "tool/catalogue.h"

// Decides the kind of a disk from the first 32 bytes of its identification
// sector. Returns false, leaving `kind` as it was, when it is none of the
// three.
bool RecognizeDisk(const uint8_t* sector, DiskKind* kind);

// Runs the tool on `argv` (`argc` elements, the program name first, which
// the usage line gives as `programName`): opens
// the image named by the one argument and extracts the files of every disk
// it recognises. Returns the exit status: 0 when every recognised file came
// out complete (also when nothing was recognised), 1 on a wrong argument
// count, an image that cannot be opened, or any file that is missing,
// incomplete or could not be written.
int RunTool(int argc, const d88::PathChar* const* argv,
            const char* programName);

#endif  // TOOL_DISK_WALK_H_
