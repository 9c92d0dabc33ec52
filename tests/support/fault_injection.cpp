// A preload library for the tests: makes the tool's system calls fail the
// way a failing disk or a killed run does, chosen by environment variables.
//
//   D88FAULT_PREAD_FAIL=N     the Nth pread fails with EIO (counting from 1)
//   D88FAULT_PREAD_CHOP=1     every pread is first interrupted (EINTR), then
//                             delivers at most 7 bytes
//   D88FAULT_KILL_AT_WRITE=N  the Nth write to a file other than the
//                             standard streams writes half of its bytes,
//                             then the process sends itself D88FAULT_SIGNAL
//                             (default SIGTERM)
//   D88FAULT_KILL_AT_CREATE=N the Nth open that may create a file sends the
//                             signal as it returns, whether it made the file
//                             or not
//   D88FAULT_CLOSE_FAIL=N     the Nth close of a file that an open created
//                             closes it, then fails with EIO, as a full
//                             disk or a network share reports late
//   D88FAULT_KILL_AT_RENAME=N the Nth rename, once done, is followed by
//                             another process's file at the name it freed
//                             ("not the tool's"), then the signal
//   D88FAULT_RENAME_FAIL=N    the Nth rename fails with EIO, doing nothing
//   D88FAULT_NO_LIBARCHIVE=1  libarchive cannot be loaded: dlopen finds no
//                             library whose name holds "libarchive"
//   D88FAULT_TTY_REPORT=PATH  at exit, writes "controlling terminal" or
//                             "no controlling terminal" to PATH
//
// It defines the plain calls and their 64-bit-offset forms (open64,
// pread64) side by side, which is what a tool built with 64-bit offsets
// calls on a 32-bit target. The C library's headers must therefore declare
// the plain names as themselves, not as the 64-bit ones.
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long Setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? 0 : std::atol(value);
}

using OpenFunction = int (*)(const char*, int, ...);
using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);
using Pread64Function = ssize_t (*)(int, void*, size_t, off64_t);
using WriteFunction = ssize_t (*)(int, const void*, size_t);
using CloseFunction = int (*)(int);
using RenameFunction = int (*)(const char*, const char*);
using DlopenFunction = void* (*)(const char*, int);

// Counted across both forms of the call.
long preadCalls = 0;
bool preadInterrupted = false;

template <typename Offset>
ssize_t FaultyPread(ssize_t (*real)(int, void*, size_t, Offset), int fd,
                    void* buffer, size_t count, Offset offset) {
  if (++preadCalls == Setting("D88FAULT_PREAD_FAIL")) {
    errno = EIO;
    return -1;
  }
  if (Setting("D88FAULT_PREAD_CHOP") != 0) {
    preadInterrupted = !preadInterrupted;
    if (preadInterrupted) {
      errno = EINTR;
      return -1;
    }
    if (count > 7) count = 7;
  }
  return real(fd, buffer, count, offset);
}

int Signal() {
  const long signal = Setting("D88FAULT_SIGNAL");
  return signal != 0 ? static_cast<int>(signal) : SIGTERM;
}

// The descriptors that an open with O_CREAT returned and that are still
// open.
constexpr int MaxTracked = 1024;
bool created[MaxTracked];

// `arguments` holds the mode when `flags` create.
int FaultyOpen(OpenFunction real, const char* path, int flags,
               va_list arguments) {
  static long creates = 0;
  const mode_t mode =
      (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
  const int fd = real(path, flags, mode);
  if ((flags & O_CREAT) != 0 && fd >= 0 && fd < MaxTracked) created[fd] = true;
  if ((flags & O_CREAT) != 0 &&
      ++creates == Setting("D88FAULT_KILL_AT_CREATE")) {
    const int error = errno;
    raise(Signal());
    errno = error;
  }
  return fd;
}

// Whether the process has a controlling terminal: /dev/tty opens only
// then.
__attribute__((destructor)) void ReportTerminal() {
  const char* path = std::getenv("D88FAULT_TTY_REPORT");
  if (path == nullptr) return;
  const int tty = open("/dev/tty", O_RDONLY | O_NOCTTY);
  if (tty >= 0) close(tty);
  if (std::FILE* report = std::fopen(path, "w")) {
    std::fputs(tty >= 0 ? "controlling terminal" : "no controlling terminal",
               report);
    std::fclose(report);
  }
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static const auto real =
      reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
  va_list arguments;
  va_start(arguments, flags);
  const int fd = FaultyOpen(real, path, flags, arguments);
  va_end(arguments);
  return fd;
}

int open64(const char* path, int flags, ...) {
  static const auto real =
      reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open64"));
  va_list arguments;
  va_start(arguments, flags);
  const int fd = FaultyOpen(real, path, flags, arguments);
  va_end(arguments);
  return fd;
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static const auto real =
      reinterpret_cast<PreadFunction>(dlsym(RTLD_NEXT, "pread"));
  return FaultyPread(real, fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
  static const auto real =
      reinterpret_cast<Pread64Function>(dlsym(RTLD_NEXT, "pread64"));
  return FaultyPread(real, fd, buffer, count, offset);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  static const auto real =
      reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  static long calls = 0;
  if (fd > 2 && ++calls == Setting("D88FAULT_KILL_AT_WRITE")) {
    real(fd, buffer, count / 2);
    raise(Signal());
  }
  return real(fd, buffer, count);
}

int close(int fd) {
  static const auto real =
      reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
  static long closes = 0;
  const bool tracked = fd >= 0 && fd < MaxTracked && created[fd];
  if (tracked) created[fd] = false;
  const int result = real(fd);
  if (tracked && ++closes == Setting("D88FAULT_CLOSE_FAIL")) {
    errno = EIO;
    return -1;
  }
  return result;
}

int rename(const char* from, const char* to) {
  static const auto real =
      reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"));
  static const auto realOpen =
      reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
  static long renames = 0;
  static long calls = 0;
  if (++calls == Setting("D88FAULT_RENAME_FAIL")) {
    errno = EIO;
    return -1;
  }
  const int result = real(from, to);
  if (result == 0 && ++renames == Setting("D88FAULT_KILL_AT_RENAME")) {
    const int other = realOpen(from, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (other >= 0) {
      static const char text[] = "not the tool's";
      if (write(other, text, sizeof text - 1) < 0) _exit(126);
      close(other);
    }
    raise(Signal());
  }
  return result;
}

void* dlopen(const char* file, int mode) {
  static const auto real =
      reinterpret_cast<DlopenFunction>(dlsym(RTLD_NEXT, "dlopen"));
  if (file != nullptr && Setting("D88FAULT_NO_LIBARCHIVE") != 0 &&
      std::strstr(file, "libarchive") != nullptr)
    return nullptr;
  return real(file, mode);
}

}  // extern "C"
