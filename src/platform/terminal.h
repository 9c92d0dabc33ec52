// The standard streams and the terminal: whether a stream is one, which
// encoding it shows text in, and writing text to it in that encoding.
#ifndef PLATFORM_TERMINAL_H_
#define PLATFORM_TERMINAL_H_

#include <cstddef>

#include "platform/file.h"

namespace platform {

// Longest text, in bytes or UTF-16 units after conversion, that
// WriteTerminalText converts; a longer one is not converted.
constexpr size_t MaxTerminalText = 2048;

// The process's standard output and standard error, or NoFile when the
// process has none.
FileHandle StandardOutput();
FileHandle StandardError();

// True when `file` is a terminal (a Windows console).
bool IsTerminal(FileHandle file);

// The encoding a terminal shows text in, as far as the platform tells it:
// on POSIX the codeset of the locale that LC_ALL, LC_CTYPE or LANG names
// (nl_langinfo), or nullptr when that locale cannot be loaded; on Windows
// "UTF-16", as the console takes wide text whatever its code page. Only
// the character type of the locale is loaded. Valid for the process.
const char* TerminalCodeset();

// Writes the Shift_JIS `text` (`length` bytes) to the terminal `file`,
// converted to `codeset` (a name as TerminalCodeset gives it; unused on
// Windows). Returns false, having written nothing, when the text does not
// convert in full; true once the converted text was handed to the
// terminal.
bool WriteTerminalText(FileHandle file, const char* text, size_t length,
                       const char* codeset);

#ifdef _WIN32
// Converts `length` bytes of Shift_JIS `text` to UTF-16 in `out`, which has
// room for `capacity` units. Returns the units written, or 0 when the text
// does not convert in full.
size_t ConvertForConsole(const char* text, size_t length, wchar_t* out,
                         size_t capacity);
#else
// Converts `length` bytes of Shift_JIS `text` to `codeset` with iconv into
// `out`, which has room for `capacity` bytes. Returns the bytes written, or
// 0 when `codeset` is unknown or the text does not convert in full.
size_t ConvertText(const char* text, size_t length, const char* codeset,
                   char* out, size_t capacity);
#endif

}  // namespace platform

#endif  // PLATFORM_TERMINAL_H_
