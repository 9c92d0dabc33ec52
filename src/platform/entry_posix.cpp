// The process entry on POSIX: the argument vector as it comes.
#include "platform/entry.h"

namespace platform {

const char* ProgramName(const PathChar* argv0) {
  return argv0 != nullptr ? argv0 : "";
}

void PrepareStandardStreams() {}

}  // namespace platform
