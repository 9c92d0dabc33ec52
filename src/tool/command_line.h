// The tool's entry routine: the command line, its two options, and the file
// it names handed to the walk.
#ifndef TOOL_COMMAND_LINE_H_
#define TOOL_COMMAND_LINE_H_

#include "platform/platform.h"

namespace tool {

// Runs the tool on `argv` (`argc` elements, the program name first, which
// the usage line gives as `programName`): opens the image named by the one
// argument and walks its disks, or those of the images inside it when it
// is an archive. Returns the exit status: that of WalkDisks or
// WalkArchive, or 1 on a wrong argument count or an image that cannot be
// opened. Every progress line is written out before it returns. Where
// the process owns its console (platform::OwnsConsole: Windows started it
// for a drop or a double-click), it is a dropped run instead (RunDropped).
int RunTool(int argc, const platform::PathChar* const* argv,
            const char* programName);

}  // namespace tool

#endif  // TOOL_COMMAND_LINE_H_
