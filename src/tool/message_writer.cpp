// Writing the run's messages to standard error, each told to the observer
// with its English text.
#include "tool/message_writer.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/file.h"
#include "platform/terminal.h"
#include "tool/message_codeset.h"
#include "tool/message_table.h"
#include "tool/walk_observer.h"

namespace tool {

namespace {

void WriteRaw(const char* bytes, size_t length) {
  platform::WriteAll(platform::StandardError(),
                     reinterpret_cast<const uint8_t*>(bytes), length);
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

// Tells the observer of a line written to standard error: its `length`
// bytes, and what `entry` of the message table says of it, with `english`
// its English text; with no entry, the line is its own English and a
// problem (the usage line).
void TellLine(const char* bytes, size_t length, const MessageEntry* entry,
              const char* english) {
  if (entry == nullptr) {
    Observer().Line(2, bytes, length, Severity::Problem, bytes, false);
    return;
  }
  Observer().Line(2, bytes, length, entry->severity, english, entry->ofFile);
}

// Formats the message into a buffer of its own and hands it to `write`, cut
// to MaxMessageSize bytes; tells the observer, if any, of it, with the
// English text of `entry` formatted from the same arguments.
void FormatAndWrite(void (*write)(const char*, size_t),
                    const MessageEntry* entry, const char* format,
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
      char english[MaxMessageSize] = "";
      if (entry != nullptr &&
          std::vsnprintf(english, sizeof english, entry->english, again) < 0)
        english[0] = '\0';
      TellLine(text, written, entry, english);
    }
  }
  va_end(again);
}

// Writes the message of `entry`, formatted with the arguments that follow.
void WriteFormatted(const MessageEntry* entry, ...) {
  va_list arguments;
  va_start(arguments, entry);
  FormatAndWrite(WriteText, entry, entry->text, arguments);
  va_end(arguments);
}

// Writes the English text of `entry`, formatted with the arguments that
// follow; ASCII but for what they bring, and that is Shift_JIS.
void WriteEnglish(const MessageEntry* entry, ...) {
  va_list arguments;
  va_start(arguments, entry);
  char text[MaxMessageSize];
  const int length =
      std::vsnprintf(text, sizeof text, entry->english, arguments);
  va_end(arguments);
  if (length > 0)
    WriteText(text, static_cast<size_t>(length) < sizeof text
                        ? static_cast<size_t>(length)
                        : sizeof text - 1);
}

}  // namespace

void WriteMessage(MessageId id) {
  const MessageEntry& entry = MessageOf(id);
  const size_t length = std::strlen(entry.text);
  WriteText(entry.text, length);
  if (HasObserver()) TellLine(entry.text, length, &entry, entry.english);
}

void WriteFileMessage(MessageId id, const char* name) {
  WriteFormatted(&MessageOf(id), name);
}

void WriteFileMessage(MessageId id, const char* name, int first, int second) {
  WriteFormatted(&MessageOf(id), name, first, second);
}

void WriteMessageWithEnglish(MessageId id, bool english) {
  WriteMessage(id);
  if (english) WriteEnglish(&MessageOf(id));
}

void WriteMessageWithEnglish(MessageId id, bool english, int count,
                             const char* folder) {
  const MessageEntry& entry = MessageOf(id);
  WriteFormatted(&entry, count, folder);
  if (english) WriteEnglish(&entry, count, folder);
}

void WriteUnconvertedMessageFormat(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatAndWrite(WriteBytes, nullptr, format, arguments);
  va_end(arguments);
}

}  // namespace tool
