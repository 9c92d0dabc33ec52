// The console of a run that Windows started by itself: a drop on the
// program's icon or a double-click in Explorer opens a console window that
// belongs to the program alone and closes the moment it ends.
#ifndef PLATFORM_CONSOLE_H_
#define PLATFORM_CONSOLE_H_

#include "platform/platform.h"

#include <cstddef>

namespace platform {

// True when this process owns its console: the console's process list
// holds this process alone, and standard input and standard output are
// both that console. So it is when Explorer starts the program (a drop, a
// double-click); never under cmd or PowerShell, whose own process shares
// the console, nor with either stream a pipe or a file (a redirection, a
// script, CI). Always false but on Windows. Decided on the first call.
bool OwnsConsole();

// True when the console's output code page is 932 (Japanese). False with
// no console, and always but on Windows.
bool ConsoleShowsCodePage932();

// Waits until a line ends on standard input (Enter, on a console), the
// input ends, or a read fails. Keys pressed on the console before the call
// are dropped, so that only an Enter pressed after it counts.
void WaitForEnter();

// One part of a line of the window: `length` bytes of Shift_JIS text, or,
// where `text` is nullptr, the name `path` (a file's or a folder's).
struct WindowPart {
  const char* text;
  size_t length;
  const PathChar* path;
};

// Writes the line made of the `count` parts to standard error, whole.
// Where `codeset` is nullptr (a pipe, a file), as bytes: each text as it
// is, each name as FolderText gives it. Else standard error is a terminal
// that shows text in `codeset` (as TerminalCodeset names it): on Windows
// the console, written its own characters (UTF-16), each text converted
// from code page 932 and each name as it is, whatever the code page;
// elsewhere each text converted to `codeset` and each name as its bytes.
// A text that does not convert goes out as its bytes.
void WriteWindowLine(const WindowPart* parts, int count, const char* codeset);

// For a test program alone, which starts the tool as Explorer would:
// OwnsConsole answers `owned`, and ConsoleShowsCodePage932 whether
// `codePage` is 932, instead of asking the system. Call it before either;
// the tool itself never does.
void StandInForConsole(bool owned, unsigned codePage);

}  // namespace platform

#endif  // PLATFORM_CONSOLE_H_
