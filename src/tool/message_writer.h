// The one way out for the tool's diagnostics: every message is given as its
// exact Shift_JIS bytes and goes to standard error through here.
#ifndef TOOL_MESSAGE_WRITER_H_
#define TOOL_MESSAGE_WRITER_H_

#include <cstddef>

// Longest message, in bytes, before and after conversion; longer ones are
// cut (no message of the tool comes near it).
constexpr size_t MaxMessageSize = 512;

// Writes the Shift_JIS message `text` to standard error. When standard
// error is not a terminal (a pipe, a file), the bytes go out unchanged,
// whatever the locale. On a terminal they are converted to the terminal's
// encoding as the environment's LC_CTYPE names it (on Windows, written to
// the console as text), and go out unchanged when that encoding is
// Shift_JIS itself, cannot hold the text, or the conversion fails.
void WriteMessage(const char* text);
// The same for a message made by formatting `format` (printf-style).
void WriteMessageFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The same for a message that is not Shift_JIS text and goes out unchanged
// everywhere: the usage line, whose program name is as the system gave it.
void WriteUnconvertedMessageFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

#ifdef _WIN32
// Converts `length` bytes of Shift_JIS `text` to UTF-16 in `out`, which has
// room for `capacity` units. Returns the units written, or 0 when the text
// does not convert in full.
size_t ConvertMessageForConsole(const char* text, size_t length, wchar_t* out,
                                size_t capacity);
#else
// Converts `length` bytes of Shift_JIS `text` to the encoding `codeset` (a
// name as nl_langinfo(CODESET) gives it) in `out`, which has room for
// `capacity` bytes. Returns the bytes written, or 0 when the text is to go
// out unchanged: `codeset` is Shift_JIS or ASCII, is unknown, or the text
// does not convert in full.
size_t ConvertMessage(const char* text, size_t length, const char* codeset,
                      char* out, size_t capacity);
#endif

#endif  // TOOL_MESSAGE_WRITER_H_
