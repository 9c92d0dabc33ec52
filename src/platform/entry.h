// What the process entry is given, in the form the tool uses it.
#ifndef PLATFORM_ENTRY_H_
#define PLATFORM_ENTRY_H_

#include "platform/platform.h"

namespace platform {

// The program name that the usage line shows, from the first element of
// the argument vector (nullptr when there is none): unchanged on POSIX; on
// Windows the wide name in the system's code page, as a narrow argument
// vector would give it, or "" when it does not convert. Valid for the
// process.
const char* ProgramName(const PathChar* argv0);

// Makes standard output take bytes as they are, as standard error does:
// on Windows it leaves text mode, so that both streams end every line in
// LF; elsewhere nothing changes. Call it before anything is written.
void PrepareStandardStreams();

}  // namespace platform

#endif  // PLATFORM_ENTRY_H_
