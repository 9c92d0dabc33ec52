// Files on POSIX: open, positional reads, exclusive creation, rename.
#include "platform/platform.h"  // first: it sets the offset width

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/file_step.h"

namespace platform {

static_assert(sizeof(off_t) >= sizeof(int64_t), "64-bit file positions");

FileHandle OpenForReading(const PathChar* path, int64_t* size) {
  // Non-blocking, so that a pipe without a writer does not hang the open;
  // it is turned away below.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return NoFile;
  struct stat status;
  int why = 0;
  if (fstat(fd, &status) != 0 ||
      (S_ISBLK(status.st_mode) && fcntl(fd, F_SETFL, 0) != 0))
    why = errno;
  else if (S_ISDIR(status.st_mode))
    why = EISDIR;
  else if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode))
    why = ESPIPE;
  if (why != 0) {
    close(fd);
    errno = why;
    return NoFile;
  }
  *size = S_ISREG(status.st_mode) ? static_cast<int64_t>(status.st_size) : -1;
  return fd;
}

bool PathFromUtf8(const char* utf8, PathChar* path, size_t capacity) {
  const size_t length = strlen(utf8);
  if (length >= capacity) return false;
  memcpy(path, utf8, length + 1);
  return true;
}

int64_t ReadOnce(FileHandle file, int64_t offset, uint8_t* dest,
                 int32_t count) {
  ssize_t got;
  do {
    got = pread(static_cast<int>(file), dest, static_cast<size_t>(count),
                static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  return got;
}

FileHandle CreateExclusive(const char* path, bool* taken) {
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  // O_EXCL fails with EEXIST for a link of any kind, dangling or not.
  *taken = fd < 0 && errno == EEXIST;
  return fd < 0 ? NoFile : fd;
}

int64_t WriteOnce(FileHandle file, const uint8_t* data, size_t size) {
  ssize_t wrote;
  do {
    wrote = write(static_cast<int>(file), data, size);
  } while (wrote < 0 && errno == EINTR);
  return wrote;
}

bool CloseFile(FileHandle file) { return close(static_cast<int>(file)) == 0; }

bool RenameReplacing(const char* from, const char* to) {
  return rename(from, to) == 0;
}

bool RemoveFile(const char* path) { return unlink(path) == 0; }

}  // namespace platform
