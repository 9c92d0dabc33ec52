// The messages of the run by identifier, as messages.def lists them: each
// one's bytes, its English text and what it means for the exit status, for
// the writer and a front end that shows them.
#ifndef TOOL_MESSAGE_TABLE_H_
#define TOOL_MESSAGE_TABLE_H_

#include "tool/messages.h"
#include "tool/walk_observer.h"

namespace tool {

struct MessageEntry {
  const char* text;     // the message, or its format: Shift_JIS bytes
  const char* english;  // its English text, with the same conversions
  Severity severity;
  bool ofFile;  // a message about one output file, named in it
};

// The row of `id`.
const MessageEntry& MessageOf(MessageId id);

}  // namespace tool

#endif  // TOOL_MESSAGE_TABLE_H_
