// The messages of the run with their English texts and what they mean for
// the exit status, for a front end that shows them.
#ifndef TOOL_MESSAGE_TABLE_H_
#define TOOL_MESSAGE_TABLE_H_

#include "tool/walk_observer.h"

namespace tool {

struct MessageEntry {
  const char* text;     // the message, or its format, as messages.h has it
  const char* english;  // its English text, with the same conversions
  Severity severity;
  bool ofFile;  // a message about one output file, named in it
};

// The entry of the message (or format) whose bytes are `text`; nullptr for
// a text that is none of the table's.
const MessageEntry* FindMessage(const char* text);

}  // namespace tool

#endif  // TOOL_MESSAGE_TABLE_H_
