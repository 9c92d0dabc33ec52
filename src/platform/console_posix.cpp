// The console elsewhere: a run never owns one, but for a test's stand-in.
#include "platform/platform.h"

#include <errno.h>
#include <unistd.h>

#include "platform/console.h"

namespace platform {

namespace {

bool standInOwned = false;
unsigned standInCodePage = 0;

}  // namespace

bool OwnsConsole() { return standInOwned; }

bool ConsoleShowsCodePage932() {
  return standInOwned && standInCodePage == 932;
}

void WaitForEnter() {
  char byte = 0;
  ssize_t got;
  do {
    got = read(STDIN_FILENO, &byte, 1);
  } while ((got == 1 && byte != '\n') || (got < 0 && errno == EINTR));
}

void StandInForConsole(bool owned, unsigned codePage) {
  standInOwned = owned;
  standInCodePage = codePage;
}

}  // namespace platform
