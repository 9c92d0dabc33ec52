// Folders on Windows: full paths, the working directory, names in code page
// 932.
#include "platform/platform.h"

#include <stdio.h>
#include <windows.h>

#include "platform/folder.h"

namespace platform {

// Handles folders as wide paths and turns them into code page 932 text only for messages. FolderOf
// lets the system resolve the path and cuts the file name off, while WorkingFolder and EnterFolder
// read and set the directory that relative paths start from. The first two leave "" on failure if
// there is room for it, and EnterFolder refuses "". TryWritingIn fills a probe file that vanishes
// when its handle closes and sorts the system error into a FolderWrite.
bool FolderOf(const PathChar* path, PathChar* folder, size_t capacity) {
  if (capacity == 0) return false;
  wchar_t* name = nullptr;
  const DWORD length =
      GetFullPathNameW(path, static_cast<DWORD>(capacity), folder, &name);
  // When the buffer is too small, the call returns the size it needs, which is at least
  // `capacity`. `name` is null when the path ends in a separator and so names no file.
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
  static const char Mark[] = "\x81\x63";  // "…"
  size_t used = 0;
  size_t fits = 0;  // the bytes kept where the mark must follow
  bool cut = false;
  for (const wchar_t* next = folder; *next != L'\0';) {
    // A surrogate pair is converted as one character, so it gives one '?' and not two. Reading
    // next[1] stays in bounds, since next[0] is not the terminator.
    const int units =
        IS_HIGH_SURROGATE(next[0]) && IS_LOW_SURROGATE(next[1]) ? 2 : 1;
    char bytes[2];
    BOOL lacking = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a lookalike could stand in for a missing character without
    // setting `lacking`.
    int size = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, next, units,
                                   bytes, sizeof bytes, nullptr, &lacking);
    if (size <= 0 || lacking) {
      bytes[0] = '?';
      size = 1;
    }
    // Stopping at equality leaves a byte for the terminator.
    if (used + static_cast<size_t>(size) >= capacity) {
      cut = true;
      break;
    }
    for (int i = 0; i < size; ++i) text[used++] = bytes[i];
    // The mark takes 3 bytes with its terminator: at a capacity of 8, `fits` goes no further than
    // 5.
    if (used + sizeof Mark <= capacity) fits = used;
    next += units;
  }
  if (cut) {
    // Steps back over characters that fitted only without the mark; in a buffer of under 3 bytes
    // this leaves "".
    used = fits;
    if (used + sizeof Mark <= capacity)
      for (size_t i = 0; i + 1 < sizeof Mark; ++i) text[used++] = Mark[i];
  }
  text[used] = '\0';
}

bool IsFolder(const PathChar* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

const PathChar* NameOfPath(const PathChar* path) {
  const wchar_t* name = path;
  // A colon counts, so "C:set.d88" gives "set.d88".
  for (const wchar_t* next = path; *next != L'\0'; ++next)
    if (*next == L'\\' || *next == L'/' || *next == L':') name = next + 1;
  return name;
}

FolderWrite TryWritingIn(const PathChar* folder, size_t bytes) {
  static wchar_t path[MaxFolderPath + 64];
  static const uint8_t zeros[64 * 1024] = {};
  if (bytes > sizeof zeros) bytes = sizeof zeros;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  for (int attempt = 0; attempt < 32 && file == INVALID_HANDLE_VALUE;
       ++attempt) {
    const int length =
        _snwprintf(path, MaxFolderPath + 64, L"%ls\\.d88extract-probe.%lu.%d",
                   folder, GetCurrentProcessId(), attempt);
    // A negative length means that the path did not fit; one equal to the buffer's size would have
    // no terminator.
    if (length < 0 || length >= static_cast<int>(MaxFolderPath + 64))
      return FolderWrite::Missing;
    // Gone with its handle, whatever ends the process.
    file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                       nullptr);
    error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    // Leaves the loop on success as well, as `error` is then 0; only a taken name leads to another
    // attempt.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  if (file != INVALID_HANDLE_VALUE) {
    DWORD wrote = 0;
    if (WriteFile(file, zeros, static_cast<DWORD>(bytes), &wrote, nullptr) == 0)
      error = GetLastError();
    else if (wrote != bytes)
      error = ERROR_DISK_FULL;
    if (CloseHandle(file) == 0 && error == 0) error = GetLastError();
  }
  switch (error) {
    case 0:
      return FolderWrite::Writable;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FolderWrite::Full;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DIRECTORY:
      return FolderWrite::Missing;
    // Also reached when all 32 names were taken.
    default:
      return FolderWrite::Refused;
  }
}

}  // namespace platform
