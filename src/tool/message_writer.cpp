#include "tool/message_writer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#endif

namespace {

#ifdef _WIN32

HANDLE StandardError() { return GetStdHandle(STD_ERROR_HANDLE); }

void WriteBytes(const char* bytes, size_t length) {
  const HANDLE err = StandardError();
  if (err == INVALID_HANDLE_VALUE || err == nullptr) return;
  size_t done = 0;
  while (done < length) {
    DWORD wrote = 0;
    if (!WriteFile(err, bytes + done, static_cast<DWORD>(length - done), &wrote,
                   nullptr) ||
        wrote == 0)
      return;
    done += wrote;
  }
}

void WriteText(const char* text, size_t length) {
  const HANDLE err = StandardError();
  DWORD mode;
  if (err != INVALID_HANDLE_VALUE && err != nullptr &&
      GetConsoleMode(err, &mode)) {
    // The console shows UTF-16 text right whatever its code page.
    wchar_t wide[MaxMessageSize];
    const size_t units =
        ConvertMessageForConsole(text, length, wide, MaxMessageSize);
    DWORD wrote;
    if (units != 0 &&
        WriteConsoleW(err, wide, static_cast<DWORD>(units), &wrote, nullptr))
      return;
  }
  WriteBytes(text, length);
}

#else

bool SameCodeset(const char* a, const char* b) {
  // Compared without case, '-' or '_': "UTF-8", "utf8" and "UTF_8" agree.
  for (;;) {
    while (*a == '-' || *a == '_') ++a;
    while (*b == '-' || *b == '_') ++b;
    const char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    const char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
    if (x == '\0') return true;
    ++a;
    ++b;
  }
}

bool IsOneOf(const char* codeset, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (SameCodeset(codeset, name)) return true;
  return false;
}

// The codeset of standard error when it is a terminal; nullptr when it is
// not one, so that its bytes go out unchanged. Only LC_CTYPE is taken from
// the environment: nothing else of the locale may change the tool.
const char* TerminalCodeset() {
  static bool decided = false;
  static const char* codeset = nullptr;
  if (!decided) {
    decided = true;
    if (isatty(STDERR_FILENO) && std::setlocale(LC_CTYPE, "") != nullptr)
      codeset = nl_langinfo(CODESET);
  }
  return codeset;
}

void WriteBytes(const char* bytes, size_t length) {
  size_t done = 0;
  while (done < length) {
    const ssize_t wrote = write(STDERR_FILENO, bytes + done, length - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
    } else if (wrote == 0 || errno != EINTR) {
      return;
    }
  }
}

void WriteText(const char* text, size_t length) {
  const char* codeset = TerminalCodeset();
  if (codeset != nullptr) {
    char converted[MaxMessageSize];
    const size_t size =
        ConvertMessage(text, length, codeset, converted, sizeof converted);
    if (size != 0) {
      WriteBytes(converted, size);
      return;
    }
  }
  WriteBytes(text, length);
}

#endif

}  // namespace

#ifdef _WIN32

size_t ConvertMessageForConsole(const char* text, size_t length, wchar_t* out,
                                size_t capacity) {
  if (length == 0 || length > MaxMessageSize) return 0;
  const int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text,
                                        static_cast<int>(length), out,
                                        static_cast<int>(capacity));
  return units > 0 ? static_cast<size_t>(units) : 0;
}

#else

size_t ConvertMessage(const char* text, size_t length, const char* codeset,
                      char* out, size_t capacity) {
  if (length == 0 || codeset == nullptr ||
      IsOneOf(codeset, {"SHIFT_JIS", "SJIS", "CP932", "MS932", "WINDOWS-31J",
                        "ANSI_X3.4-1968", "ASCII", "US-ASCII", "646"}))
    return 0;
  const char* target = IsOneOf(codeset, {"UTF-8"}) ? "UTF-8" : codeset;
  const iconv_t convert = iconv_open(target, "CP932");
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

#endif

namespace {

// Formats the message into a buffer of its own and hands it to `write`, cut
// to MaxMessageSize bytes.
void FormatAndWrite(void (*write)(const char*, size_t), const char* format,
                    va_list arguments) {
  char text[MaxMessageSize];
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  if (length <= 0) return;
  write(text, static_cast<size_t>(length) < sizeof text
                  ? static_cast<size_t>(length)
                  : sizeof text - 1);
}

}  // namespace

void WriteMessage(const char* text) { WriteText(text, std::strlen(text)); }

void WriteMessageFormat(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatAndWrite(WriteText, format, arguments);
  va_end(arguments);
}

void WriteUnconvertedMessageFormat(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatAndWrite(WriteBytes, format, arguments);
  va_end(arguments);
}
