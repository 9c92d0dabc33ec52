// An output file written to a temporary name and renamed into place.
#include "tool/output_file.h"

#include <csignal>
#include <cstdio>

#include "platform/file.h"
#include "platform/interrupt.h"
#include "tool/message_writer.h"

namespace tool {

namespace {

constexpr char TemporarySuffix[] = ".d88extract-tmp";

// The temporary file being written, for the interrupt handler:
// - NoPending: no file of this run's is at `pendingPath`.
// - Creating: the create of `pendingPath` is under way, and it is not yet
//   known whether it made the file; an interrupt is deferred to its end.
// - Pending: this run created the file at `pendingPath` and has not yet
//   let go of it to rename it; an interrupt removes it.
enum PendingState : std::sig_atomic_t { NoPending, Creating, Pending };
char pendingPath[FILENAME_MAX];
volatile std::sig_atomic_t pendingState = NoPending;
// An interrupt that arrived while the state was Creating.
volatile std::sig_atomic_t deferredInterrupt = 0;

// Formats temporary name `attempt` of `name` into `pendingPath`; false when
// it does not fit.
bool FormatTemporaryName(const char* name, int32_t attempt) {
  const int length =
      attempt == 0
          ? std::snprintf(pendingPath, sizeof pendingPath, "%s%s", name,
                          TemporarySuffix)
          : std::snprintf(pendingPath, sizeof pendingPath, "%s%s.%d", name,
                          TemporarySuffix, static_cast<int>(attempt));
  return length >= 0 && static_cast<size_t>(length) < sizeof pendingPath;
}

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

// After this the handler no longer removes the temporary file.
void ReleasePending() {
  platform::HoldInterruptThread();
  pendingState = NoPending;
  platform::ReleaseInterruptThread();
}

// Creates the first free temporary name of `name` and marks it pending.
// Returns NoFile when none of them can be created.
platform::FileHandle CreateTemporary(const char* name) {
  for (int32_t attempt = 0; attempt < MaxTemporaryNames; ++attempt) {
    if (!FormatTemporaryName(name, attempt)) return platform::NoFile;
    bool taken = false;
    BeginCreate();
    const platform::FileHandle file =
        platform::CreateExclusive(pendingPath, &taken);
    EndCreate(file != platform::NoFile);
    if (file != platform::NoFile) return file;
    if (!taken) return platform::NoFile;
  }
  return platform::NoFile;
}

}  // namespace

void HandleInterrupts() { platform::InstallInterruptHandler(OnInterrupt); }

bool WriteOutputFile(const char* name, const uint8_t* data, int32_t size) {
  if (size < 0) return false;
  HandleInterrupts();
  const platform::FileHandle file = CreateTemporary(name);
  if (file == platform::NoFile) return false;
  bool written = platform::WriteAll(file, data, static_cast<size_t>(size));
  // A failed close may mean that the data never reached the disk.
  written = platform::CloseFile(file) && written;

  // The handler lets go of the name before it is given away, so that it
  // can never remove a file that another process makes there after the
  // rename. A signal that lands between the two leaves the complete
  // temporary file behind, as harmless as a stale one.
  ReleasePending();
  if (written) written = platform::RenameReplacing(pendingPath, name);
  if (!written) platform::RemoveFile(pendingPath);
  return written;
}

}  // namespace tool
