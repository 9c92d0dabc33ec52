// Interrupts on Windows: the console's control events.
#include "platform/platform.h"

#include <windows.h>

#include "platform/interrupt.h"

namespace platform {

namespace {

InterruptHandler installed = nullptr;
CRITICAL_SECTION hold;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  // The hold is never given back: the process is ending, and the thread
  // that was interrupted must not go on past a point it holds.
  EnterCriticalSection(&hold);
  if (!installed(static_cast<int>(event))) return TRUE;  // ended by the caller
  return FALSE;  // on to the default handler, which ends the process
}

}  // namespace

void InstallInterruptHandler(InterruptHandler handler) {
  if (installed != nullptr) return;
  installed = handler;
  InitializeCriticalSection(&hold);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void HoldInterruptThread() {
  if (installed != nullptr) EnterCriticalSection(&hold);
}

void ReleaseInterruptThread() {
  if (installed != nullptr) LeaveCriticalSection(&hold);
}

void BlockInterrupts() { HoldInterruptThread(); }
void UnblockInterrupts() { ReleaseInterruptThread(); }

void EndByInterrupt(int) { ExitProcess(STATUS_CONTROL_C_EXIT); }

}  // namespace platform
