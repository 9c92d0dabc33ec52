// The run of a tool that owns its console: Windows started it for images
// dropped on its icon, or for a double-click, in a window of its own that
// closes the moment it ends.
#ifndef TOOL_DROPPED_RUN_H_
#define TOOL_DROPPED_RUN_H_

#include "platform/platform.h"

namespace tool {

// Runs the tool on `argv` (`argc` elements, the program name first) as a
// dropped run: every argument is an image file (or an archive of them),
// walked in turn as if the tool ran on each, and the files of all of them
// go into the folder that holds the first, not the working directory;
// where several images (files, or members of archives) hold a disk of one
// kind, those are dumps of one disk, merged, and that kind's files come
// from the merged disk (dropped_dumps.h). The window names what went
// wrong (an image that cannot be opened or failed, a folder dropped, a
// folder that cannot be written: said once, and nothing read) and what a
// merge took from where, then writes how many files went to that folder
// and whether something went wrong, and waits for Enter. With no
// argument, it says how to drop an image, waits, and returns 1. Each of
// these lines is followed by its English where the console's code page is
// not 932. Returns the exit status: 1 when anything above went wrong, a
// walk gives 1, or two dumps disagree with none to decide; else 0.
// Everything is written out before the wait.
int RunDropped(int argc, const platform::PathChar* const* argv);

}  // namespace tool

#endif  // TOOL_DROPPED_RUN_H_
