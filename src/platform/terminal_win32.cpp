// The standard streams on Windows: the console, its code page, writes.
#include "platform/platform.h"

#include <windows.h>

#include "platform/terminal.h"

namespace platform {

namespace {

// A process without a given standard stream gets a null handle from GetStdHandle; it becomes
// NoFile here, so callers have one value to test.
FileHandle Standard(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == nullptr ? NoFile : reinterpret_cast<FileHandle>(handle);
}

}  // namespace

FileHandle StandardOutput() { return Standard(STD_OUTPUT_HANDLE); }
FileHandle StandardError() { return Standard(STD_ERROR_HANDLE); }

bool IsTerminal(FileHandle file) {
  DWORD mode;
  // GetConsoleMode succeeds only on a console handle, so a stream redirected to a file or pipe
  // gives false. The mode itself is not used.
  return file != NoFile &&
         GetConsoleMode(reinterpret_cast<HANDLE>(file), &mode) != 0;
}

const char* TerminalCodeset() { return "UTF-16"; }

size_t ConvertForConsole(const char* text, size_t length, wchar_t* out,
                         size_t capacity) {
  // MultiByteToWideChar takes both lengths as int, so larger values must be turned away before the
  // casts below.
  if (length == 0 || length > 0x7FFFFFFF || capacity > 0x7FFFFFFF) return 0;
  // With MB_ERR_INVALID_CHARS one malformed byte sequence fails the whole conversion instead of
  // being replaced. Output that exceeds the capacity fails too, and both come back as 0.
  const int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text,
                                        static_cast<int>(length), out,
                                        static_cast<int>(capacity));
  return units > 0 ? static_cast<size_t>(units) : 0;
}

bool WriteTerminalText(FileHandle file, const char* text, size_t length,
                       const char*) {
  // The console shows UTF-16 text right whatever its code page.
  wchar_t wide[MaxTerminalText];
  const size_t units = ConvertForConsole(text, length, wide, MaxTerminalText);
  DWORD wrote;
  return units != 0 && WriteConsoleW(reinterpret_cast<HANDLE>(file), wide,
                                     static_cast<DWORD>(units), &wrote,
                                     nullptr) != 0;
}

}  // namespace platform
