// The table of the run's messages, made from messages.def row by row.
#include "tool/message_table.h"

namespace tool {

namespace {

const MessageEntry Table[] = {
#define MESSAGE(id, text, english, severity, ofFile) \
  {text, english, Severity::severity, ofFile},
#include "tool/messages.def"
#undef MESSAGE
};

static_assert(sizeof Table / sizeof Table[0] == MessageCount,
              "one entry for each identifier");

}  // namespace

const MessageEntry& MessageOf(MessageId id) {
  return Table[static_cast<int32_t>(id)];
}

}  // namespace tool
