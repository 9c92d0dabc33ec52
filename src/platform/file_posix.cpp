// Files on POSIX: open, positional reads, exclusive creation, what a name
// is, flushes, rename.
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

// Carries the platform's file calls out with POSIX descriptors, each passed around as a FileHandle
// and narrowed back to int where a system call needs it. ReadOnce and WriteOnce make one transfer
// each, and the loops in ReadAt and WriteAll carry on after a short one. Failures come back as a
// value, with errno left as the system call or the function set it. For a file that replaces
// another, QueryName's answer is what KeepAccess applies to the new descriptor, and FlushFolderOf
// has its effect only after RenameReplacing.
static_assert(sizeof(off_t) >= sizeof(int64_t), "64-bit file positions");

FileHandle OpenForReading(const PathChar* path, int64_t* size) {
  // Non-blocking, so that a pipe without a writer does not hang the open;
  // it is turned away below.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return NoFile;
  struct stat status;
  int why = 0;
  // The type is taken from the open descriptor, not from the path, so a rename in between cannot
  // change the answer. A block device also drops O_NONBLOCK here, as its reads are meant to wait.
  if (fstat(fd, &status) != 0 ||
      (S_ISBLK(status.st_mode) && fcntl(fd, F_SETFL, 0) != 0))
    why = errno;
  else if (S_ISDIR(status.st_mode))
    why = EISDIR;
  else if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode))
    why = ESPIPE;
  if (why != 0) {
    // close may change errno, so the reason waits in `why` until after it.
    close(fd);
    errno = why;
    return NoFile;
  }
  *size = S_ISREG(status.st_mode) ? static_cast<int64_t>(status.st_size) : -1;
  return fd;
}

bool PathFromUtf8(const char* utf8, PathChar* path, size_t capacity) {
  const size_t length = strlen(utf8);
  // The terminator needs a place too: 9 bytes of path take a capacity of at least 10.
  if (length >= capacity) return false;
  memcpy(path, utf8, length + 1);
  return true;
}

int64_t ReadOnce(FileHandle file, int64_t offset, uint8_t* dest,
                 int32_t count) {
  ssize_t got;
  do {
    // pread leaves the descriptor's own position alone, so reads at different offsets do not
    // depend on their order.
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

bool QueryName(const char* path, NameStatus* status) {
  *status = NameStatus{NameKind::Absent, 0, -1, -1};
  struct stat found;
  // lstat describes a link itself instead of its target. ENOENT alone counts as an answer, with
  // the status still Absent; any other error means that the name could not be judged.
  if (lstat(path, &found) != 0) return errno == ENOENT;
  if (S_ISREG(found.st_mode)) {
    status->kind = NameKind::Regular;
    // Drops the file type bits: 0100644 becomes 0644.
    status->mode = static_cast<uint32_t>(found.st_mode & 07777);
    status->owner = static_cast<int64_t>(found.st_uid);
    status->group = static_cast<int64_t>(found.st_gid);
  } else if (S_ISLNK(found.st_mode)) {
    status->kind = NameKind::Link;
  } else if (S_ISDIR(found.st_mode)) {
    status->kind = NameKind::Directory;
  } else {
    status->kind = NameKind::Other;
  }
  return true;
}

namespace {

bool ChangeOwner(int fd, uid_t owner, gid_t group) {
  return fchown(fd, owner, group) == 0;
}

}  // namespace

bool KeepAccess(FileHandle file, const NameStatus& status) {
  if (status.kind != NameKind::Regular) return true;
  const int fd = static_cast<int>(file);
  const gid_t group = static_cast<gid_t>(status.group);
  // Giving a file away takes privilege; a group that the process is in
  // does not.
  const bool owned = ChangeOwner(fd, static_cast<uid_t>(status.owner), group);
  // An owner of -1 leaves the owner unchanged. The result is not looked at, because `owned` is
  // already false and the caller hears of it either way.
  if (!owned) ChangeOwner(fd, static_cast<uid_t>(-1), group);
  // After the owner, whose change clears the set-id bits.
  const bool moded = fchmod(fd, static_cast<mode_t>(status.mode)) == 0;
  return owned && moded;
}

bool FlushFile(FileHandle file) {
  int result;
  do {
    result = fsync(static_cast<int>(file));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

void FlushFolderOf(const char* path) {
  char folder[4096];
  const char* slash = strrchr(path, '/');
  // "out/a.d88" gives length 3 and the folder "out"; "a.d88" gives 0, which becomes "." below.
  size_t length = slash == nullptr ? 0 : static_cast<size_t>(slash - path);
  if (slash == path) length = 1;  // the root
  if (length >= sizeof folder) return;
  if (length == 0) {
    folder[length++] = '.';
  } else {
    memcpy(folder, path, length);
  }
  folder[length] = '\0';
  int fd;
  do {
    fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  FlushFile(fd);
  close(fd);
}

unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }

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
