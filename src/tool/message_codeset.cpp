// The encoding messages reach a terminal in, chosen from the locale once.
#include "tool/message_codeset.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/terminal.h"

namespace tool {

namespace {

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

// The codeset part of a locale name such as "ja_JP.eucJP@euro" ("eucJP"),
// copied into `out`; false when the name has none.
bool CodesetOfLocaleName(const char* name, char* out, size_t capacity) {
  const char* dot = std::strchr(name, '.');
  if (dot == nullptr) return false;
  size_t length = std::strcspn(dot + 1, "@");
  if (length == 0 || length >= capacity) return false;
  std::memcpy(out, dot + 1, length);
  out[length] = '\0';
  return true;
}

// The encoding a terminal shows text in: the loaded locale's, when that is
// more than ASCII; otherwise the one the environment names, even for a
// locale that is not installed, since the conversion needs none; UTF-8
// when nothing names one (unset, C, POSIX), as terminals are today.
const char* ChosenTerminalCodeset() {
  const char* loaded = platform::TerminalCodeset();
  if (loaded != nullptr && MessageCodeset(loaded) != nullptr) return loaded;
  static char named[64];
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    return CodesetOfLocaleName(value, named, sizeof named) ? named : "UTF-8";
  }
  return "UTF-8";
}

}  // namespace

const char* MessageCodeset(const char* codeset) {
  if (codeset == nullptr ||
      IsOneOf(codeset, {"SHIFT_JIS", "SJIS", "CP932", "MS932", "WINDOWS-31J",
                        "ANSI_X3.4-1968", "ASCII", "US-ASCII", "646"}))
    return nullptr;
  if (IsOneOf(codeset, {"UTF-8"})) return "UTF-8";
  if (IsOneOf(codeset, {"EUC-JP"})) return "EUC-JP";
  return codeset;
}

const char* MessageTerminalCodeset() {
  static bool decided = false;
  static const char* target = nullptr;
  if (!decided) {
    decided = true;
    if (platform::IsTerminal(platform::StandardError()))
      target = MessageCodeset(ChosenTerminalCodeset());
  }
  return target;
}

}  // namespace tool
