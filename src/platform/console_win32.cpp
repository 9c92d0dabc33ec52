// The console on Windows: whose it is, its code page, a wait for Enter.
#include "platform/platform.h"

#include <windows.h>

#include "platform/console.h"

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

void StandInForConsole(bool owned, unsigned codePage) {
  standIn = true;
  standInOwned = owned;
  standInCodePage = codePage;
}

}  // namespace platform
