// The console on Windows: whose it is, its code page, a wait for Enter.
#include "platform/platform.h"

#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "platform/console.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/terminal.h"

namespace platform {

namespace {

bool standIn = false;
bool standInOwned = false;
unsigned standInCodePage = 0;

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleMode(handle, &mode) != 0;
}

bool SystemOwnsConsole() {
  // Room for one more than this process: the count comes back whole even
  // when it does not fit, and a second process (cmd, PowerShell, a parent
  // that started this one in its console) makes it a shared one.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1 &&
         IsConsole(GetStdHandle(STD_INPUT_HANDLE)) &&
         IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

}  // namespace

bool OwnsConsole() {
  static const bool owned = standIn ? standInOwned : SystemOwnsConsole();
  return owned;
}

bool ConsoleShowsCodePage932() {
  return (standIn ? standInCodePage : GetConsoleOutputCP()) == 932;
}

void WaitForEnter() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (IsConsole(input)) FlushConsoleInputBuffer(input);
  // A console in line mode hands the line over as Enter ends it; a pipe or
  // a file gives what it holds.
  char byte = 0;
  DWORD got = 0;
  while (byte != '\n' && ReadFile(input, &byte, 1, &got, nullptr) != 0 &&
         got == 1) {
  }
}

namespace {

// The line as the console's own characters, into `line` (room for
// `capacity` units); false when a part does not fit or convert.
bool WideLine(const WindowPart* parts, int count, wchar_t* line,
              size_t capacity, size_t* units) {
  size_t used = 0;
  for (int i = 0; i < count; ++i) {
    const WindowPart& part = parts[i];
    if (part.text != nullptr) {
      if (part.length == 0) continue;
      const size_t got = ConvertForConsole(part.text, part.length, line + used,
                                           capacity - used);
      if (got == 0) return false;
      used += got;
      continue;
    }
    const size_t length = wcslen(part.path);
    if (length > capacity - used) return false;
    wmemcpy(line + used, part.path, length);
    used += length;
  }
  *units = used;
  return true;
}

}  // namespace

void WriteWindowLine(const WindowPart* parts, int count, const char* codeset) {
  const FileHandle error = StandardError();
  if (codeset != nullptr) {
    static wchar_t line[2 * MaxFolderPath + MaxTerminalText];
    size_t units = 0;
    DWORD wrote = 0;
    if (WideLine(parts, count, line, sizeof line / sizeof line[0], &units) &&
        WriteConsoleW(reinterpret_cast<HANDLE>(error), line,
                      static_cast<DWORD>(units), &wrote, nullptr) != 0)
      return;
  }
  static char name[2 * MaxFolderPath];
  for (int i = 0; i < count; ++i) {
    const WindowPart& part = parts[i];
    const char* bytes = part.text;
    size_t length = part.length;
    if (bytes == nullptr) {
      FolderText(part.path, name, sizeof name);
      bytes = name;
      length = strlen(name);
    }
    WriteAll(error, reinterpret_cast<const uint8_t*>(bytes), length);
  }
}

void StandInForConsole(bool owned, unsigned codePage) {
  standIn = true;
  standInOwned = owned;
  standInCodePage = codePage;
}

}  // namespace platform
