// Folders on Windows: full paths, the working directory, names in code page
// 932.
#include "platform/platform.h"

#include <windows.h>

#include "platform/folder.h"

namespace platform {

bool FolderOf(const PathChar* path, PathChar* folder, size_t capacity) {
  if (capacity == 0) return false;
  wchar_t* name = nullptr;
  const DWORD length =
      GetFullPathNameW(path, static_cast<DWORD>(capacity), folder, &name);
  if (length == 0 || length >= capacity || name == nullptr || name == folder) {
    folder[0] = L'\0';
    return false;
  }
  *name = L'\0';
  // The separator before the name goes, but for the root's own ("C:\").
  wchar_t* last = name - 1;
  if (last > folder && (*last == L'\\' || *last == L'/') && last[-1] != L':')
    *last = L'\0';
  return true;
}

bool WorkingFolder(PathChar* folder, size_t capacity) {
  if (capacity == 0) return false;
  const DWORD length =
      GetCurrentDirectoryW(static_cast<DWORD>(capacity), folder);
  if (length == 0 || length >= capacity) {
    folder[0] = L'\0';
    return false;
  }
  return true;
}

bool EnterFolder(const PathChar* folder) {
  return folder[0] != L'\0' && SetCurrentDirectoryW(folder) != 0;
}

void FolderText(const PathChar* folder, char* text, size_t capacity) {
  if (capacity == 0) return;
  // Character by character, so that one that code page 932 lacks becomes
  // '?' alone and a path that is too long is cut between characters.
  size_t used = 0;
  for (const wchar_t* next = folder; *next != L'\0';) {
    const int units =
        IS_HIGH_SURROGATE(next[0]) && IS_LOW_SURROGATE(next[1]) ? 2 : 1;
    char bytes[2];
    BOOL lacking = FALSE;
    int size = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, next, units,
                                   bytes, sizeof bytes, nullptr, &lacking);
    if (size <= 0 || lacking) {
      bytes[0] = '?';
      size = 1;
    }
    if (used + static_cast<size_t>(size) >= capacity) break;
    for (int i = 0; i < size; ++i) text[used++] = bytes[i];
    next += units;
  }
  text[used] = '\0';
}

}  // namespace platform
