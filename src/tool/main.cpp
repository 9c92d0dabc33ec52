#include "tool/disk_walk.h"

#ifdef _WIN32
#include <windows.h>

// The wide argument vector opens any image path, whatever the code page.
// The usage line names the program in the system's code page, as a narrow
// argument vector would.
int wmain(int argc, wchar_t** argv) {
  char programName[4 * MAX_PATH] = "";
  if (argc > 0 && argv[0] != nullptr &&
      WideCharToMultiByte(CP_ACP, 0, argv[0], -1, programName,
                          sizeof programName, nullptr, nullptr) == 0)
    programName[0] = '\0';
  return RunTool(argc, argv, programName);
}
#else
int main(int argc, char** argv) {
  return RunTool(argc, argv, argc > 0 && argv[0] != nullptr ? argv[0] : "");
}
#endif
