// The tool as Explorer starts it, for the tests alone, on every platform:
// its console check answers that this process owns its console, whose
// output code page is D88EXTRACT_CONSOLE_CODE_PAGE, whatever its streams
// are. Otherwise it is the tool's own entry point.
#include "platform/console.h"
#include "platform/entry.h"
#include "tool/command_line.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  platform::StandInForConsole(true, D88EXTRACT_CONSOLE_CODE_PAGE);
  platform::PrepareStandardStreams();
  return tool::RunTool(argc, argv,
                       platform::ProgramName(argc > 0 ? argv[0] : nullptr));
}
