// The process entry on Windows: the wide argument vector as UTF-8.
#include "platform/platform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/entry.h"

namespace platform {

const char* ProgramName(const PathChar* argv0) {
  static char name[4 * MAX_PATH] = "";
  if (argv0 == nullptr ||
      WideCharToMultiByte(CP_ACP, 0, argv0, -1, name, sizeof name, nullptr,
                          nullptr) == 0)
    name[0] = '\0';
  return name;
}

void PrepareStandardStreams() { _setmode(_fileno(stdout), _O_BINARY); }

}  // namespace platform
