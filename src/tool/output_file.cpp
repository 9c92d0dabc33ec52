#include "tool/output_file.h"

#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace {

constexpr char TemporarySuffix[] = ".d88extract-tmp";

// The temporary file being written, for the interrupt handler: the path is
// only read while `pendingActive` is set, from the moment this run created
// a file under that name until it lets go of it to rename it.
char pendingPath[FILENAME_MAX];
volatile std::sig_atomic_t pendingActive = 0;

// Formats temporary name `attempt` of `name` into `pendingPath`; false when
// it does not fit.
bool FormatTemporaryName(const char* name, int32_t attempt) {
  const int length =
      attempt == 0
          ? std::snprintf(pendingPath, sizeof pendingPath, "%s%s", name,
                          TemporarySuffix)
          : std::snprintf(pendingPath, sizeof pendingPath, "%s%s.%d", name,
                          TemporarySuffix, static_cast<int>(attempt));
  return length >= 0 && static_cast<size_t>(length) < sizeof pendingPath;
}

#ifdef _WIN32

using File = HANDLE;
const File NoFile = INVALID_HANDLE_VALUE;

CRITICAL_SECTION pendingLock;

BOOL WINAPI RemovePendingOnConsoleEvent(DWORD) {
  // The lock is never given back: the process is ending, and the writing
  // thread must not rename the file into place after this.
  EnterCriticalSection(&pendingLock);
  if (pendingActive) DeleteFileA(pendingPath);
  return FALSE;  // on to the default handler, which ends the process
}

void InstallInterruptCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  InitializeCriticalSection(&pendingLock);
  SetConsoleCtrlHandler(RemovePendingOnConsoleEvent, TRUE);
}

// Holds off the console handler, which runs on a thread of its own, while
// the temporary file is created.
class HeldInterrupts {
 public:
  HeldInterrupts() { EnterCriticalSection(&pendingLock); }
  ~HeldInterrupts() { LeaveCriticalSection(&pendingLock); }
};

// Once this returns the handler no longer removes the temporary file: a
// handler that took the lock first keeps it, and the process ends here.
void ReleasePending() {
  HeldInterrupts held;
  pendingActive = 0;
}

// Creates `pendingPath` as a new file. Sets `taken` when something of that
// name is already there.
File CreateNew(bool* taken) {
  // Shared for deletion, so that the console handler can remove the file
  // while it is still open here.
  const HANDLE file =
      CreateFileA(pendingPath, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = GetLastError();
  *taken = file == INVALID_HANDLE_VALUE &&
           (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
            GetFileAttributesA(pendingPath) != INVALID_FILE_ATTRIBUTES);
  return file;
}

bool WriteAll(File file, const uint8_t* data, int32_t size) {
  int32_t done = 0;
  while (done < size) {
    DWORD wrote = 0;
    if (!WriteFile(file, data + done, static_cast<DWORD>(size - done), &wrote,
                   nullptr) ||
        wrote == 0)
      return false;
    done += static_cast<int32_t>(wrote);
  }
  return true;
}

bool CloseFile(File file) { return CloseHandle(file) != 0; }

// Gives `from` the name `to`, replacing a file or link of that name.
bool ReplaceFile(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

void RemoveFile(const char* path) { DeleteFileA(path); }

#else

using File = int;
constexpr File NoFile = -1;

constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void RemovePendingAndResignal(int signal) {
  if (pendingActive) unlink(pendingPath);
  // The default action, so that the caller sees the process end by this
  // signal. It stays blocked until the handler returns, then ends it.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

void InstallInterruptCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action = {};
  action.sa_handler = RemovePendingAndResignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : InterruptSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : InterruptSignals) {
    // A signal that the caller ignores (nohup, a background job) stays
    // ignored.
    struct sigaction old;
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    sigaction(signal, &action, nullptr);
  }
}

// Blocks the interrupt signals while the temporary file is created: one
// that arrives during the open is delivered as it returns, and must find
// the file marked as this run's if it was created, and unmarked if not.
class HeldInterrupts {
 public:
  HeldInterrupts() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : InterruptSignals) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &before);
  }
  ~HeldInterrupts() { sigprocmask(SIG_SETMASK, &before, nullptr); }

 private:
  sigset_t before;
};

// A signal handler runs in the thread it interrupts, so after this store it
// no longer removes the temporary file.
void ReleasePending() { pendingActive = 0; }

// Creates `pendingPath` as a new file: an existing name, a link to
// anything or a dangling link fails with EEXIST and is left alone. Sets
// `taken` when that is why it failed.
File CreateNew(bool* taken) {
  int file;
  do {
    file = open(pendingPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (file < 0 && errno == EINTR);
  *taken = file < 0 && errno == EEXIST;
  return file;
}

bool WriteAll(File file, const uint8_t* data, int32_t size) {
  int32_t done = 0;
  while (done < size) {
    const ssize_t wrote =
        write(file, data + done, static_cast<size_t>(size - done));
    if (wrote > 0) {
      done += static_cast<int32_t>(wrote);
    } else if (wrote == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool CloseFile(File file) { return close(file) == 0; }

// POSIX rename replaces `to` in one step; a link there is replaced itself.
bool ReplaceFile(const char* from, const char* to) {
  return rename(from, to) == 0;
}

void RemoveFile(const char* path) { unlink(path); }

#endif

// Creates the first free temporary name of `name` and marks it pending.
// Returns NoFile when none of them can be created.
File CreateTemporary(const char* name) {
  HeldInterrupts held;
  for (int32_t attempt = 0; attempt < MaxTemporaryNames; ++attempt) {
    if (!FormatTemporaryName(name, attempt)) return NoFile;
    bool taken = false;
    const File file = CreateNew(&taken);
    if (file != NoFile) {
      pendingActive = 1;
      return file;
    }
    if (!taken) return NoFile;
  }
  return NoFile;
}

}  // namespace

bool WriteOutputFile(const char* name, const uint8_t* data, int32_t size) {
  if (size < 0) return false;
  InstallInterruptCleanup();
  const File file = CreateTemporary(name);
  if (file == NoFile) return false;
  bool written = WriteAll(file, data, size);
  // A failed close may mean that the data never reached the disk.
  written = CloseFile(file) && written;

  // The handler lets go of the name before it is given away, so that it
  // can never remove a file that another process makes there after the
  // rename. A signal that lands between the two leaves the complete
  // temporary file behind, as harmless as a stale one.
  ReleasePending();
  if (written) written = ReplaceFile(pendingPath, name);
  if (!written) RemoveFile(pendingPath);
  return written;
}
