// Folders on POSIX: the working directory and paths as bytes.
#include "platform/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folder.h"

namespace platform {

// Handles folders as plain byte paths, without resolving "..", "." or links in the text. FolderOf
// starts from WorkingFolder when the path is relative and appends the path's folder part. Both
// leave "" on failure if there is room for it, and EnterFolder refuses "". TryWritingIn creates,
// fills and removes a probe file and turns the first errno that stopped it into a FolderWrite.
bool FolderOf(const PathChar* path, PathChar* folder, size_t capacity) {
  if (capacity == 0) return false;
  folder[0] = '\0';
  const char* slash = strrchr(path, '/');
  size_t length = 0;
  if (path[0] != '/') {
    if (!WorkingFolder(folder, capacity)) return false;
    length = strlen(folder);
  }
  if (slash == nullptr) return true;
  // The root keeps its slash.
  const size_t part = slash == path ? 1 : static_cast<size_t>(slash - path);
  const bool joined = length > 0 && folder[length - 1] != '/';
  // `joined` counts as one byte. "/home" with "a/b.d88" needs 5 + 1 + 1 = 7 bytes, so 8 is the
  // least capacity that passes.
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
  size_t length = strnlen(folder, capacity);
  if (length < capacity) {
    memcpy(text, folder, length + 1);
    return;
  }
  static const char Mark[] = "...";
  if (capacity < sizeof Mark) {
    text[0] = '\0';
    return;
  }
  // The mark's size includes its terminator: a capacity of 10 keeps up to 6 bytes, then three dots
  // and the terminator.
  length = capacity - sizeof Mark;
  // Not inside a UTF-8 sequence: its continuation bytes are 10xxxxxx.
  while (length > 0 &&
         (static_cast<unsigned char>(folder[length]) & 0xC0) == 0x80)
    --length;
  memcpy(text, folder, length);
  memcpy(text + length, Mark, sizeof Mark);
}

bool IsFolder(const PathChar* path) {
  struct stat status;
  // stat follows links, so a link to a directory counts as a folder.
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

const PathChar* NameOfPath(const PathChar* path) {
  const char* slash = strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

FolderWrite TryWritingIn(const PathChar* folder, size_t bytes) {
  // Static, so calls share this buffer and must not overlap.
  static char path[MaxFolderPath + 64];
  static const uint8_t zeros[64 * 1024] = {};
  if (bytes > sizeof zeros) bytes = sizeof zeros;
  int file = -1;
  for (int attempt = 0; attempt < 32 && file < 0; ++attempt) {
    const int length =
        snprintf(path, sizeof path, "%s/.d88extract-probe.%ld.%d", folder,
                 static_cast<long>(getpid()), attempt);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path)
      return FolderWrite::Missing;
    file = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Only a taken name is worth another attempt; any other error would meet the next name too.
    if (file < 0 && errno != EEXIST) break;
  }
  int error = file < 0 ? errno : 0;
  if (file >= 0) {
    size_t done = 0;
    while (error == 0 && done < bytes) {
      // An interrupted write matches no branch below and is simply tried again.
      const ssize_t wrote = write(file, zeros + done, bytes - done);
      if (wrote > 0)
        done += static_cast<size_t>(wrote);
      else if (wrote < 0 && errno != EINTR)
        error = errno;
      else if (wrote == 0)
        error = ENOSPC;
    }
    // Some file systems report a full disk only at close. An earlier error is kept, and errno is
    // read before unlink can change it.
    if (close(file) != 0 && error == 0) error = errno;
    unlink(path);
  }
  switch (error) {
    case 0:
      return FolderWrite::Writable;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FolderWrite::Full;
    case ENOENT:
    case ENOTDIR:
      return FolderWrite::Missing;
    default:
      return FolderWrite::Refused;
  }
}

}  // namespace platform
