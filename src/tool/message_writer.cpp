#include "tool/message_writer.h"

#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "tool/message_table.h"
#include "tool/messages.h"
#include "tool/walk_observer.h"

namespace tool {

namespace {

bool SameCodeset(const char* a, const char* b) {
  // Compared without case, '-' or '_': "UTF-8", "utf8" and "UTF_8" agree.
  for (;;) {
    while (*a == '-' || *a == '_') ++a;
    while (*b == '-' || *b == '_') ++b;
    const char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    const char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
    if (x == '\0') return true;
    ++a;
    ++b;
  }
}

bool IsOneOf(const char* codeset, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (SameCodeset(codeset, name)) return true;
  return false;
}

// The codeset part of a locale name such as "ja_JP.eucJP@euro" ("eucJP"),
// copied into `out`; false when the name has none.
bool CodesetOfLocaleName(const char* name, char* out, size_t capacity) {
  const char* dot = std::strchr(name, '.');
  if (dot == nullptr) return false;
  size_t length = std::strcspn(dot + 1, "@");
  if (length == 0 || length >= capacity) return false;
  std::memcpy(out, dot + 1, length);
  out[length] = '\0';
  return true;
}

// The encoding a terminal shows text in: the loaded locale's, when that is
// more than ASCII; otherwise the one the environment names, even for a
// locale that is not installed, since the conversion needs none; UTF-8
// when nothing names one (unset, C, POSIX), as terminals are today.
const char* ChosenTerminalCodeset() {
  const char* loaded = platform::TerminalCodeset();
  if (loaded != nullptr && MessageCodeset(loaded) != nullptr) return loaded;
  static char named[64];
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    return CodesetOfLocaleName(value, named, sizeof named) ? named : "UTF-8";
  }
  return "UTF-8";
}

// Where messages go, decided once: the encoding to convert them to on a
// terminal, or nullptr when standard error is no terminal or takes the
// bytes unchanged.
const char* MessageTerminalCodeset() {
  static bool decided = false;
  static const char* target = nullptr;
  if (!decided) {
    decided = true;
    if (platform::IsTerminal(platform::StandardError()))
      target = MessageCodeset(ChosenTerminalCodeset());
  }
  return target;
}

void WriteRaw(const char* bytes, size_t length) {
  platform::WriteAll(platform::StandardError(),
                     reinterpret_cast<const uint8_t*>(bytes), length);
}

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

void WriteBytes(const char* bytes, size_t length) {
  FlushProgress();
  WriteRaw(bytes, length);
}

void WriteText(const char* text, size_t length) {
  FlushProgress();
  const char* target = MessageTerminalCodeset();
  if (target != nullptr && platform::WriteTerminalText(
                               platform::StandardError(), text, length, target))
    return;
  WriteRaw(text, length);
}

// Tells the observer of a line written to `stream`: its `length` bytes, and
// what `entry` of the message table says of it, with `english` its English
// text; with no entry, the line is its own English, news on standard output
// and a problem on standard error (the usage line).
void TellLine(int32_t stream, const char* bytes, size_t length,
              const MessageEntry* entry, const char* english) {
  if (entry == nullptr) {
    Observer().Line(stream, bytes, length,
                    stream == 1 ? Severity::Info : Severity::Problem, bytes,
                    false);
    return;
  }
  Observer().Line(stream, bytes, length, entry->severity, english,
                  entry->ofFile);
}

// Formats the message into a buffer of its own and hands it to `write`, cut
// to MaxMessageSize bytes; tells the observer, if any, of it.
void FormatAndWrite(void (*write)(const char*, size_t), const char* format,
                    va_list arguments) {
  va_list again;
  va_copy(again, arguments);
  char text[MaxMessageSize];
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  if (length > 0) {
    const size_t written = static_cast<size_t>(length) < sizeof text
                               ? static_cast<size_t>(length)
                               : sizeof text - 1;
    write(text, written);
    if (HasObserver()) {
      // The English text takes the same arguments as the message.
      const MessageEntry* entry = FindMessage(format);
      char english[MaxMessageSize] = "";
      if (entry != nullptr &&
          std::vsnprintf(english, sizeof english, entry->english, again) < 0)
        english[0] = '\0';
      TellLine(2, text, written, entry, english);
    }
  }
  va_end(again);
}

}  // namespace

const char* MessageCodeset(const char* codeset) {
  if (codeset == nullptr ||
      IsOneOf(codeset, {"SHIFT_JIS", "SJIS", "CP932", "MS932", "WINDOWS-31J",
                        "ANSI_X3.4-1968", "ASCII", "US-ASCII", "646"}))
    return nullptr;
  if (IsOneOf(codeset, {"UTF-8"})) return "UTF-8";
  if (IsOneOf(codeset, {"EUC-JP"})) return "EUC-JP";
  return codeset;
}

void WriteMessage(const char* text) {
  const size_t length = std::strlen(text);
  WriteText(text, length);
  if (!HasObserver()) return;
  const MessageEntry* entry = FindMessage(text);
  TellLine(2, text, length, entry, entry != nullptr ? entry->english : nullptr);
}

namespace {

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

}  // namespace

void WriteProgress(const char* name) {
  char line[MaxMessageSize];
  const int length = std::snprintf(line, sizeof line, ProgressFormat, name);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof line) return;
  HoldOutput(line, static_cast<size_t>(length));
  if (HasObserver())
    TellLine(1, line, static_cast<size_t>(length), nullptr, nullptr);
}

void WriteStandardOutput(const char* text) {
  HoldOutput(text, std::strlen(text));
  if (HasObserver()) TellLine(1, text, std::strlen(text), nullptr, nullptr);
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

void WriteMessageFormat(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatAndWrite(WriteText, format, arguments);
  va_end(arguments);
}

void WriteUnconvertedMessageFormat(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatAndWrite(WriteBytes, format, arguments);
  va_end(arguments);
}

}  // namespace tool
