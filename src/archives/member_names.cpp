// What a member's stored name says: an image's, a folder's, metadata's.
#include "archives/member_names.h"

#include <cstring>
#include <cwchar>

namespace archives {

namespace {

size_t Length(const char* name) { return std::strlen(name); }
size_t Length(const wchar_t* name) { return std::wcslen(name); }

// ASCII letters lowered; every other character, wide ones too, as it is.
template <typename Char>
Char Lower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
bool HasImageExtension(const Char* name) {
  if (name == nullptr) return false;
  const size_t length = Length(name);
  if (length < 4 || name[length - 4] != '.') return false;
  static const char* const known[] = {"d88", "d77", "d68", "d98", "88d", "98d"};
  for (const char* extension : known) {
    bool same = true;
    for (int i = 0; i < 3 && same; ++i)
      same = Lower(name[length - 3 + i]) == static_cast<Char>(extension[i]);
    if (same) return true;
  }
  return false;
}

// Whether the `length` characters at `part` spell `ascii`.
template <typename Char>
bool Spells(const Char* part, size_t length, const char* ascii) {
  if (length != std::strlen(ascii)) return false;
  for (size_t i = 0; i < length; ++i)
    if (part[i] != static_cast<Char>(ascii[i])) return false;
  return true;
}

template <typename Char>
bool IsMetadata(const Char* name) {
  if (name == nullptr) return false;
  // Every part of the path but the last is a folder; the last is the file.
  const Char* part = name;
  for (;;) {
    const Char* end = part;
    while (*end != 0 && *end != '/') ++end;
    if (*end == 0) return end - part >= 2 && part[0] == '.' && part[1] == '_';
    if (Spells(part, static_cast<size_t>(end - part), "__MACOSX")) return true;
    part = end + 1;
  }
}

}  // namespace

bool IsImageName(const char* name) { return HasImageExtension(name); }
bool IsImageName(const wchar_t* name) { return HasImageExtension(name); }
bool IsMacMetadata(const char* name) { return IsMetadata(name); }
bool IsMacMetadata(const wchar_t* name) { return IsMetadata(name); }

}  // namespace archives
