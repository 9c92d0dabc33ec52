// The executable's entry point: the arguments handed to RunTool.
#include "platform/entry.h"
#include "tool/command_line.h"

// The wide argument vector on Windows opens any image path, whatever the
// code page.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  platform::PrepareStandardStreams();
  return tool::RunTool(argc, argv,
                       platform::ProgramName(argc > 0 ? argv[0] : nullptr));
}
