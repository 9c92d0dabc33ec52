// The entry routine: the arguments, the options, the image handed to the walk.
#include "tool/command_line.h"

#include <cstdio>

#include "archives/archive_kind.h"
#include "d88/file_source.h"
#include "tool/disk_walk.h"
#include "tool/interrupts.h"
#include "tool/message_writer.h"
#include "tool/messages.h"
#include "tool/tool_state.h"
#include "tool/walk_observer.h"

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
  if (!ImageFile.Open(argv[1])) {
    WriteMessage(MessageId::OpenFailedMessage);
    return 1;
  }
  // An archive is known by its first bytes; every other file is an image
  // and never reaches the archive library.
  uint8_t head[archives::SignatureSize];
  const archives::ArchiveKind kind =
      archives::ArchiveKindOf(head, ImageFile.ReadAt(0, head, sizeof head));
  if (kind != archives::ArchiveKind::None) return WalkArchive(ImageFile, kind);
  Observer().BeginImage(ImageFile, nullptr);
  Image.Open(ImageFile);
  return WalkDisks();
}

}  // namespace

int RunTool(int argc, const platform::PathChar* const* argv,
            const char* programName) {
  HandleInterrupts();
  const int status = Run(argc, argv, programName);
  FlushProgress();
  return status;
}

}  // namespace tool
