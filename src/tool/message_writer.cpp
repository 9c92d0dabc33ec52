#include "tool/message_writer.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/terminal.h"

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
const char* TerminalTarget() {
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

// Progress lines written so far go out first, so that a log that takes
// both streams shows the run's order. Flushing an empty buffer writes
// nothing.
void FlushProgress() { std::fflush(stdout); }

void WriteBytes(const char* bytes, size_t length) {
  FlushProgress();
  WriteRaw(bytes, length);
}

void WriteText(const char* text, size_t length) {
  FlushProgress();
  const char* target = TerminalTarget();
  if (target != nullptr &&
      platform::WriteTerminalText(platform::StandardError(), text, length,
                                  target))
    return;
  WriteRaw(text, length);
}

// Formats the message into a buffer of its own and hands it to `write`, cut
// to MaxMessageSize bytes.
void FormatAndWrite(void (*write)(const char*, size_t), const char* format,
                    va_list arguments) {
  char text[MaxMessageSize];
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  if (length <= 0) return;
  write(text, static_cast<size_t>(length) < sizeof text
                  ? static_cast<size_t>(length)
                  : sizeof text - 1);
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

void WriteMessage(const char* text) { WriteText(text, std::strlen(text)); }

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
