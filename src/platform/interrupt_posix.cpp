// Interrupts on POSIX: the signals that end a run, blocked and waited for.
#include "platform/platform.h"

#include <signal.h>

#include "platform/interrupt.h"

namespace platform {

namespace {

constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

InterruptHandler installed = nullptr;
// The signal mask that BlockInterrupts replaced.
sigset_t unblocked;

void OnSignal(int signal) {
  if (installed(signal)) EndByInterrupt(signal);
}

}  // namespace

void InstallInterruptHandler(InterruptHandler handler) {
  if (installed != nullptr) return;
  installed = handler;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : InterruptSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : InterruptSignals) {
    struct sigaction old;
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    sigaction(signal, &action, nullptr);
  }
}

void HoldInterruptThread() {}
void ReleaseInterruptThread() {}

void BlockInterrupts() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : InterruptSignals) sigaddset(&signals, signal);
  sigprocmask(SIG_BLOCK, &signals, &unblocked);
}

// Back to the mask from before, so that a signal the caller of the tool
// had blocked stays blocked.
void UnblockInterrupts() { sigprocmask(SIG_SETMASK, &unblocked, nullptr); }

void EndByInterrupt(int interrupt) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(interrupt, &action, nullptr);
  // In the handler the signal stays blocked until it returns, then ends
  // the process; elsewhere it ends it here.
  raise(interrupt);
}

}  // namespace platform
