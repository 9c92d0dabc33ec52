/*
 * Judges a member's name by its last four characters alone, a dot and three letters or digits,
 * against a fixed list.
 */
#include "archive/joined_image.h"

#include <cstring>

namespace archives {

bool IsImageName(const char* name) {
  if (name == nullptr) return false;
  const size_t length = std::strlen(name);
  // Shorter names stop here, or `length - 4` would wrap around; a bare ".d88" passes.
  if (length < 4 || name[length - 4] != '.') return false;
  char extension[4];
  for (int i = 0; i < 3; ++i) {
    const char c = name[length - 3 + i];
    // Folds ASCII only, whatever the locale: "D88" compares as "d88".
    extension[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  extension[3] = '\0';
  static const char* const known[] = {"d88", "d77", "d68", "d98", "88d", "98d"};
  for (const char* image : known)
    if (std::strcmp(extension, image) == 0) return true;
  return false;
}

}  // namespace archives
