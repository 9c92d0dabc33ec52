// The standard streams on POSIX: whether each is a terminal, its encoding,
// writes.
#include "platform/platform.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>

#include "platform/terminal.h"

namespace platform {

FileHandle StandardOutput() { return STDOUT_FILENO; }
FileHandle StandardError() { return STDERR_FILENO; }

const char* TerminalCodeset() {
  static bool decided = false;
  static const char* codeset = nullptr;
  if (!decided) {
    decided = true;
    // Nothing but the character type may change the tool.
    if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  }
  return codeset;
}

size_t ConvertText(const char* text, size_t length, const char* codeset,
                   char* out, size_t capacity) {
  if (length == 0 || codeset == nullptr) return 0;
  const iconv_t convert = iconv_open(codeset, "CP932");
  if (convert == reinterpret_cast<iconv_t>(-1)) return 0;
  char* in = const_cast<char*>(text);
  size_t inLeft = length;
  char* next = out;
  size_t outLeft = capacity;
  // The second call ends a stateful encoding's last shift sequence.
  const bool whole = iconv(convert, &in, &inLeft, &next, &outLeft) !=
                         static_cast<size_t>(-1) &&
                     inLeft == 0 &&
                     iconv(convert, nullptr, nullptr, &next, &outLeft) !=
                         static_cast<size_t>(-1);
  iconv_close(convert);
  return whole ? capacity - outLeft : 0;
}

bool WriteTerminalText(FileHandle file, const char* text, size_t length,
                       const char* codeset) {
  char converted[MaxTerminalText];
  const size_t size =
      ConvertText(text, length, codeset, converted, sizeof converted);
  if (size == 0) return false;
  WriteAll(file, reinterpret_cast<const uint8_t*>(converted), size);
  return true;
}

}  // namespace platform
