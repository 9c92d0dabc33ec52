// The tool as Explorer starts it, for the tests alone: its console check
// answers that this process owns its console, whose output code page is
// D88EXTRACT_CONSOLE_CODE_PAGE, whatever its streams are. Otherwise it is
// the tool's own entry point.
#include "platform/console.h"
#include "platform/entry.h"
#include "tool/command_line.h"

int wmain(int argc, wchar_t** argv) {
  platform::StandInForConsole(true, D88EXTRACT_CONSOLE_CODE_PAGE);
  platform::PrepareStandardStreams();
  return tool::RunTool(argc, argv,
                       platform::ProgramName(argc > 0 ? argv[0] : nullptr));
}
