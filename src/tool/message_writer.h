// The one way out for the tool's diagnostics: every message is given as its
// exact Shift_JIS bytes and goes to standard error through here, converted
// for a person where it reaches a terminal.
#ifndef TOOL_MESSAGE_WRITER_H_
#define TOOL_MESSAGE_WRITER_H_

#include <cstddef>

namespace tool {

// Longest message, in bytes, before conversion; longer ones are
// cut (no message of the tool comes near it).
constexpr size_t MaxMessageSize = 512;

// Writes the Shift_JIS message `text` to standard error, after the
// progress lines that standard output holds, so that both streams keep the
// run's order. When standard error is not a terminal (a pipe, a file), the
// bytes go out unchanged, whatever the locale. On a terminal they are
// converted to the terminal's encoding (on Windows, written to the console
// as text): the loaded locale's codeset; when the locale cannot be loaded
// or is ASCII, the codeset part of the first of LC_ALL, LC_CTYPE and LANG
// that is set; when none names one, UTF-8. They go out unchanged when that
// encoding is Shift_JIS itself, cannot hold the text, or the conversion
// fails.
void WriteMessage(const char* text);
// The same for a message made by formatting `format` (printf-style).
void WriteMessageFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Writes the progress line of output `name` ("cutting ... NAME") to
// standard output. Lines are held in the tool's own buffer, which goes out
// in one write before the next message on standard error, when it is
// full, at FlushProgress, and after every line where standard output is a
// terminal; an interrupt that ends the run writes it out first
// (FlushProgressOnInterrupt), so a log keeps every line that was due.
void WriteProgress(const char* name);
// Writes `text`, plain ASCII, to standard output behind the progress lines
// held, in the same way.
void WriteStandardOutput(const char* text);
// Writes out the progress lines held, if any.
void FlushProgress();
// The same from an interrupt handler, through async-signal-safe calls
// only; the lines are given up whether or not the write succeeds.
void FlushProgressOnInterrupt();

// The same for a message that is not Shift_JIS text and goes out unchanged
// everywhere: the usage line, whose program name is as the system gave it.
void WriteUnconvertedMessageFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The encoding that messages go to a terminal in, given the `codeset` that
// the terminal shows text in (as platform::TerminalCodeset names it; may be
// nullptr). Returns nullptr when they go out as their Shift_JIS bytes: no
// codeset is known, it is Shift_JIS itself, or ASCII, which cannot hold
// them. Otherwise the name to convert them to, with UTF-8 and EUC-JP
// spelled as iconv knows them everywhere.
const char* MessageCodeset(const char* codeset);

}  // namespace tool

#endif  // TOOL_MESSAGE_WRITER_H_
