// Folders on POSIX: the working directory and paths as bytes.
#include "platform/platform.h"

#include <string.h>
#include <unistd.h>

#include "platform/folder.h"

namespace platform {

bool FolderOf(const PathChar* path, PathChar* folder, size_t capacity) {
  if (capacity == 0) return false;
  folder[0] = '\0';
  const char* slash = strrchr(path, '/');
  size_t length = 0;
  if (path[0] != '/') {
    if (!WorkingFolder(folder, capacity)) return false;
    length = strlen(folder);
  }
  // With no slash the path is relative, so `folder` already holds the answer, the working
  // directory.
  if (slash == nullptr) return true;
  // The root keeps its slash.
  const size_t part = slash == path ? 1 : static_cast<size_t>(slash - path);
  // A working directory of "/" brings its own slash, and an absolute `path` has nothing before it
  // to join.
  const bool joined = length > 0 && folder[length - 1] != '/';
  // The sum leaves out the terminator, hence >=: "/home/u" with "a/b.d88" gives 7 + 1 + 1 = 9 and
  // needs a capacity of 10.
  if (length + joined + part >= capacity) {
    folder[0] = '\0';
    return false;
  }
  if (joined) folder[length++] = '/';
  memcpy(folder + length, path, part);
  folder[length + part] = '\0';
  return true;
}

bool WorkingFolder(PathChar* folder, size_t capacity) {
  if (capacity == 0) return false;
  if (getcwd(folder, capacity) != nullptr) return true;
  folder[0] = '\0';
  return false;
}

bool EnterFolder(const PathChar* folder) {
  return folder[0] != '\0' && chdir(folder) == 0;
}

void FolderText(const PathChar* folder, char* text, size_t capacity) {
  if (capacity == 0) return;
  // Leaves room for the terminator; the cut counts bytes, so it can split a multibyte character.
  const size_t length = strnlen(folder, capacity - 1);
  memcpy(text, folder, length);
  text[length] = '\0';
}

}  // namespace platform
