// In the browser no stream is a terminal: emscripten answers isatty with 1
// for both standard streams, and its terminal layer would read the bytes as
// UTF-8. The page takes them unchanged through its own callbacks.
#include "platform/platform.h"

#include "platform/terminal.h"

namespace platform {

bool IsTerminal(FileHandle) { return false; }

}  // namespace platform
