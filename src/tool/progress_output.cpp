// The progress lines on standard output, held in a buffer that is safe to
// write out from a signal handler.
#include "tool/progress_output.h"

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/file.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "tool/messages.h"
#include "tool/walk_observer.h"

namespace tool {

namespace {

// The progress lines not yet written: a whole run's fit in one buffer.
// `progressHeld` grows only once a line is in place, in one store, so an
// interrupt handler sees whole lines only.
constexpr size_t ProgressBufferSize = 4096;
char progress[ProgressBufferSize];
volatile std::sig_atomic_t progressHeld = 0;

bool ProgressToTerminal() {
  static int decided = -1;
  if (decided < 0)
    decided = platform::IsTerminal(platform::StandardOutput()) ? 1 : 0;
  return decided == 1;
}

// Holds `length` bytes of `text` for standard output; text longer than the
// buffer goes out at once.
void HoldOutput(const char* text, size_t length) {
  if (static_cast<size_t>(progressHeld) + length > sizeof progress)
    FlushProgress();
  if (length > sizeof progress) {
    platform::WriteAll(platform::StandardOutput(),
                       reinterpret_cast<const uint8_t*>(text), length);
    return;
  }
  platform::HoldInterruptThread();
  std::memcpy(progress + progressHeld, text, length);
  progressHeld = progressHeld + static_cast<std::sig_atomic_t>(length);
  platform::ReleaseInterruptThread();
  if (ProgressToTerminal()) FlushProgress();
}

// Tells the observer of a line written to standard output: news, and its
// own English.
void TellLine(const char* bytes, size_t length) {
  Observer().Line(1, bytes, length, Severity::Info, bytes, false);
}

}  // namespace

void WriteProgress(const char* name) {
  char line[MaxMessageSize];
  const int length = std::snprintf(line, sizeof line, ProgressFormat, name);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof line) return;
  HoldOutput(line, static_cast<size_t>(length));
  if (HasObserver()) TellLine(line, static_cast<size_t>(length));
}

void WriteStandardOutput(const char* text) {
  HoldOutput(text, std::strlen(text));
  if (HasObserver()) TellLine(text, std::strlen(text));
}

void FlushProgress() {
  if (progressHeld == 0) return;
  // An interrupt meanwhile would write the same lines again.
  platform::BlockInterrupts();
  platform::WriteAll(platform::StandardOutput(),
                     reinterpret_cast<const uint8_t*>(progress),
                     static_cast<size_t>(progressHeld));
  progressHeld = 0;
  platform::UnblockInterrupts();
}

void FlushProgressOnInterrupt() {
  const size_t held = static_cast<size_t>(progressHeld);
  progressHeld = 0;
  if (held > 0)
    platform::WriteAll(platform::StandardOutput(),
                       reinterpret_cast<const uint8_t*>(progress), held);
}

}  // namespace tool
