// The console elsewhere: a run never owns one, but for a test's stand-in.
#include "platform/platform.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/file.h"
#include "platform/terminal.h"

namespace platform {

namespace {

// Unless StandInForConsole changes these, both console questions answer false.
bool standInOwned = false;
unsigned standInCodePage = 0;

}  // namespace

bool OwnsConsole() { return standInOwned; }

bool ConsoleShowsCodePage932() {
  // Both must hold: after StandInForConsole(false, 932) the answer is still false.
  return standInOwned && standInCodePage == 932;
}

void WaitForEnter() {
  char byte = 0;
  ssize_t got;
  do {
    // One byte a read, so nothing behind the newline is consumed. End of input (0) or an error
    // ends the wait; a read that a signal interrupted is tried again.
    got = read(STDIN_FILENO, &byte, 1);
  } while ((got == 1 && byte != '\n') || (got < 0 && errno == EINTR));
}

void WriteWindowLine(const WindowPart* parts, int count, const char* codeset) {
  static char converted[MaxTerminalText];
  const FileHandle error = StandardError();
  for (int i = 0; i < count; ++i) {
    const WindowPart& part = parts[i];
    const char* bytes = part.text != nullptr ? part.text : part.path;
    // A name is measured up to its terminating zero; `length` counts for a text alone.
    size_t length = part.text != nullptr ? part.length : strlen(part.path);
    if (part.text != nullptr && codeset != nullptr) {
      const size_t size = ConvertText(part.text, part.length, codeset,
                                      converted, sizeof converted);
      // At 0, `bytes` and `length` still describe the unconverted text.
      if (size != 0) {
        bytes = converted;
        length = size;
      }
    }
    // Written before the next part is converted, which overwrites the shared buffer.
    WriteAll(error, reinterpret_cast<const uint8_t*>(bytes), length);
  }
}

void StandInForConsole(bool owned, unsigned codePage) {
  standInOwned = owned;
  standInCodePage = codePage;
}

}  // namespace platform
