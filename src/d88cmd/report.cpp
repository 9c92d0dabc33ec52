// The command's messages on standard error.
#include "d88cmd/report.h"

#include <cstdarg>
#include <cstdio>

namespace d88cmd {

namespace {

// Writes "d88: FILE: " (without the file part when `file` is nullptr) and
// the message, without a line end, to standard error.
void Say(const char* file, const char* format, va_list args) {
  // Anything written to standard output goes first, so that a log of both
  // keeps the order.
  std::fflush(stdout);
  if (file != nullptr)
    std::fprintf(stderr, "d88: %s: ", file);
  else
    std::fputs("d88: ", stderr);
  std::vfprintf(stderr, format, args);
}

}  // namespace

void Complain(const char* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Say(file, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

int UsageError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Say(nullptr, format, args);
  va_end(args);
  std::fputs("\nTry 'd88 --help'.\n", stderr);
  return StatusFailed;
}

}  // namespace d88cmd
