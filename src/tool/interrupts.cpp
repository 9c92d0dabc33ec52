// The interrupt handler of the run and the temporary file it removes.
#include "tool/interrupts.h"

#include <csignal>

#include "platform/file.h"
#include "platform/interrupt.h"
#include "tool/progress_output.h"

namespace tool {

namespace {

// The temporary file being written, for the interrupt handler:
// - NoPending: no file of this run's is at `pendingPath`.
// - Creating: the create of `pendingPath` is under way, and it is not yet
//   known whether it made the file; an interrupt is deferred to its end.
// - Pending: this run created the file at `pendingPath` and has not yet
//   let go of it to rename it; an interrupt removes it.
enum PendingState : std::sig_atomic_t { NoPending, Creating, Pending };
char pendingPath[PendingPathSize];
volatile std::sig_atomic_t pendingState = NoPending;
// An interrupt that arrived while the state was Creating.
volatile std::sig_atomic_t deferredInterrupt = 0;

bool OnInterrupt(int interrupt) {
  // A signal that lands during the create is delivered as it returns,
  // before it is known whether the file was made: the creating code
  // finishes and then acts on it.
  if (pendingState == Creating) {
    deferredInterrupt = interrupt;
    return false;
  }
  if (pendingState == Pending) platform::RemoveFile(pendingPath);
  FlushProgressOnInterrupt();
  return true;
}

}  // namespace

void HandleInterrupts() { platform::InstallInterruptHandler(OnInterrupt); }

char* PendingPath() { return pendingPath; }

void BeginCreate() {
  platform::HoldInterruptThread();
  pendingState = Creating;
}

void EndCreate(bool created) {
  pendingState = created ? Pending : NoPending;
  platform::ReleaseInterruptThread();
  if (deferredInterrupt != 0) {
    if (created) platform::RemoveFile(pendingPath);
    FlushProgressOnInterrupt();
    platform::EndByInterrupt(deferredInterrupt);
  }
}

void ReleasePending() {
  platform::HoldInterruptThread();
  pendingState = NoPending;
  platform::ReleaseInterruptThread();
}

}  // namespace tool
