// Whether a stream is a terminal, as the system says.
#include "platform/platform.h"

#include <unistd.h>

#include "platform/terminal.h"

namespace platform {

bool IsTerminal(FileHandle file) { return isatty(static_cast<int>(file)) == 1; }

}  // namespace platform
