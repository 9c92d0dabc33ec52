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
// go into the folder that holds the first, not the working directory. Then
// it writes how many files went to that folder and waits for Enter. With
// no argument, it says how to drop an image, waits, and returns 1. Each of
// these lines is followed by its English where the console's code page is
// not 932. Returns the exit status: 1 when an image cannot be opened (the
// others are still walked) or the walk of any gives 1, else 0. Everything
// is written out before the wait.
int RunDropped(int argc, const platform::PathChar* const* argv);

}  // namespace tool

#endif  // TOOL_DROPPED_RUN_H_
