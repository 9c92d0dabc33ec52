// The entry routine: the arguments, the options, the image handed to the walk.
#include "tool/command_line.h"

#include <cstdio>

#include "platform/console.h"
#include "tool/disk_walk.h"
#include "tool/dropped_run.h"
#include "tool/interrupts.h"
#include "tool/message_writer.h"
#include "tool/messages.h"

namespace tool {

namespace {

// Whether the argument `arg` is exactly the ASCII `option`.
template <typename Char>
bool IsOption(const Char* arg, const char* option) {
  for (; *option != '\0'; ++arg, ++option)
    if (*arg != static_cast<Char>(*option)) return false;
  return *arg == 0;
}

int Run(int argc, const platform::PathChar* const* argv,
        const char* programName) {
  if (argc != 2) {
    WriteUnconvertedMessageFormat(UsageFormat, programName);
    return 1;
  }
  // The two options every user tries first; an image of either name is
  // given as ./--help.
  if (IsOption(argv[1], "--help")) {
    char usage[MaxMessageSize];
    std::snprintf(usage, sizeof usage, UsageFormat, programName);
    WriteStandardOutput(usage);
    WriteStandardOutput(HelpText);
    return 0;
  }
  if (IsOption(argv[1], "--version")) {
    char version[MaxMessageSize];
    std::snprintf(version, sizeof version, VersionFormat, D88EXTRACT_VERSION);
    WriteStandardOutput(version);
    return 0;
  }
  if (!OpenImageFile(argv[1])) return 1;
  return WalkImageFile();
}

}  // namespace

int RunTool(int argc, const platform::PathChar* const* argv,
            const char* programName) {
  HandleInterrupts();
  // Started by Explorer, with a window that closes as the run ends.
  const int status = platform::OwnsConsole() ? RunDropped(argc, argv)
                                             : Run(argc, argv, programName);
  FlushProgress();
  return status;
}

}  // namespace tool
