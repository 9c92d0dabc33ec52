// The lines of a dropped run's window: a message of messages.def with its
// conversions filled, the names of files and folders in it kept as the
// system gave them, so that the console shows them in its own characters.
#ifndef TOOL_DROPPED_LINES_H_
#define TOOL_DROPPED_LINES_H_

#include "platform/platform.h"

#include <cstdint>

#include "tool/messages.h"

namespace tool {

// The value of one conversion: a number (%d); a text (%s: Shift_JIS or
// ASCII bytes, `english` in the English line where it is not nullptr); a
// name (%s: a file's or a folder's); or `nameCount` names joined by ", ".
struct LineValue {
  int number = 0;
  const char* text = nullptr;
  const char* english = nullptr;
  const platform::PathChar* name = nullptr;
  const platform::PathChar* const* names = nullptr;
  int32_t nameCount = 0;
};

LineValue NumberValue(int number);
LineValue TextValue(const char* text, const char* english);
LineValue NameValue(const platform::PathChar* name);
LineValue NamesValue(const platform::PathChar* const* names, int32_t count);

// Writes message `id` to standard error with its conversions filled from
// `values` (`count` of them, in the order of the conversions; one missing
// gives nothing), after the progress lines due, as
// platform::WriteWindowLine writes a line; then, when `english`, its
// English text filled from the same values as a line of its own. The
// observer is not told of either. A text past MaxMessageSize bytes is cut.
void WriteWindowLine(MessageId id, bool english, const LineValue* values,
                     int32_t count);

}  // namespace tool

#endif  // TOOL_DROPPED_LINES_H_
