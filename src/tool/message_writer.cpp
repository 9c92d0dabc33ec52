#include "tool/message_writer.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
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

// Where messages go, decided once: the terminal and the encoding to
// convert them to, or nullptr when standard error is no terminal or takes
// the bytes unchanged.
const char* TerminalTarget() {
  static bool decided = false;
  static const char* target = nullptr;
  if (!decided) {
    decided = true;
    if (platform::IsTerminal(platform::StandardError()))
      target = MessageCodeset(platform::TerminalCodeset());
  }
  return target;
}

void WriteBytes(const char* bytes, size_t length) {
  platform::WriteAll(platform::StandardError(),
                     reinterpret_cast<const uint8_t*>(bytes), length);
}

void WriteText(const char* text, size_t length) {
  const char* target = TerminalTarget();
  if (target != nullptr &&
      platform::WriteTerminalText(platform::StandardError(), text, length,
                                  target))
    return;
  WriteBytes(text, length);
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
  return IsOneOf(codeset, {"UTF-8"}) ? "UTF-8" : codeset;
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
