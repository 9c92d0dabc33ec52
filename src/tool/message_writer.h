// The one way out for the tool's diagnostics: every message is named by its
// identifier, goes to standard error as its exact Shift_JIS bytes, converted
// for a person where it reaches a terminal, and is told to the observer, if
// any, with its English text. Messages and progress lines share one order,
// so this header gives both.
#ifndef TOOL_MESSAGE_WRITER_H_
#define TOOL_MESSAGE_WRITER_H_

#include "tool/messages.h"
#include "tool/progress_output.h"

namespace tool {

// Writes message `id` to standard error, after the progress lines that
// standard output holds, so that both streams keep the run's order. When
// standard error is not a terminal (a pipe, a file), the bytes go out
// unchanged, whatever the locale. On a terminal they are converted to the
// encoding that MessageTerminalCodeset chooses (on Windows, written to the
// console as text); they go out unchanged when that encoding is Shift_JIS
// itself, cannot hold the text, or the conversion fails.
void WriteMessage(MessageId id);
// The same for message `id` about the output file `name`, which it names;
// the second form for those that give two numbers behind the name, `first`
// and `second` in the order of the message (messages.def). Cut to
// MaxMessageSize bytes.
void WriteFileMessage(MessageId id, const char* name);
void WriteFileMessage(MessageId id, const char* name, int first, int second);

// The same for message `id` of a run that owns its console, followed, when
// `english`, by its English text as a line of its own (which the observer
// is not told of); the second form for the one that gives a count and a
// folder (Shift_JIS bytes, as platform::FolderText makes them), in that
// order, to both texts.
void WriteMessageWithEnglish(MessageId id, bool english);
void WriteMessageWithEnglish(MessageId id, bool english, int count,
                             const char* folder);

// The same for a message that is not Shift_JIS text and goes out unchanged
// everywhere: the usage line, whose program name is as the system gave it.
void WriteUnconvertedMessageFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace tool

#endif  // TOOL_MESSAGE_WRITER_H_
