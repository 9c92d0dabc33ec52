// The entry point of d88: the arguments, as UTF-8, handed to RunCommand.
#include <cstdio>

#include "d88cmd/command_line.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#include <vector>

// The wide argument vector, so that any file name comes through whatever
// the code page: each argument in UTF-8, which libd88 takes on Windows.
int wmain(int argc, wchar_t** argv) {
  // Input, output and messages as bytes: an image comes in and goes out
  // whole, lines end in LF, and names stay UTF-8.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> strings;
  for (int i = 0; i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(size > 0 ? static_cast<size_t>(size) : 1, '\0');
    if (size > 0)
      WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, &utf8[0], size, nullptr,
                          nullptr);
    strings.push_back(utf8);
  }
  std::vector<char*> narrow;
  for (std::string& s : strings) narrow.push_back(&s[0]);
  narrow.push_back(nullptr);
  return d88cmd::RunCommand(argc, narrow.data());
}
#else
int main(int argc, char** argv) { return d88cmd::RunCommand(argc, argv); }
#endif
