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

// The temporary file being written, for the interrupt handler. The path is
// only read while the state is Pending: from the moment this run created a
// file under that name until it lets go of it to rename it.
enum PendingState : std::sig_atomic_t { NoPending, Creating, Pending };
char pendingPath[FILENAME_MAX];
volatile std::sig_atomic_t pendingState = NoPending;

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
  if (pendingState == Pending) DeleteFileA(pendingPath);
  return FALSE;  // on to the default handler, which ends the process
}

void InstallInterruptCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  InitializeCriticalSection(&pendingLock);
  SetConsoleCtrlHandler(RemovePendingOnConsoleEvent, TRUE);
}

// The console handler runs on a thread of its own: it is held off while
// the temporary file is created and while it is let go of. A handler that
// took the lock first keeps it, and the process ends there.
void BeginCreate() { EnterCriticalSection(&pendingLock); }

void EndCreate(bool created) {
  pendingState = created ? Pending : NoPending;
  LeaveCriticalSection(&pendingLock);
}

void ReleasePending() {
  EnterCriticalSection(&pendingLock);
  pendingState = NoPending;
  LeaveCriticalSection(&pendingLock);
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

// A signal that arrived while the temporary file was being created.
volatile std::sig_atomic_t deferredSignal = 0;

// Ends the process as `signal` would have: with its default action.
void EndBySignal(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // In the handler the signal stays blocked until it returns, then ends
  // the process; elsewhere it ends it here.
  raise(signal);
}

void OnInterrupt(int signal) {
  // A signal that lands during the open is delivered as the open returns,
  // before it is known whether the file was made: the creating code
  // finishes and then acts on it.
  if (pendingState == Creating) {
    deferredSignal = signal;
    return;
  }
  if (pendingState == Pending) unlink(pendingPath);
  EndBySignal(signal);
}

void InstallInterruptCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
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

void BeginCreate() { pendingState = Creating; }

void EndCreate(bool created) {
  pendingState = created ? Pending : NoPending;
  if (deferredSignal != 0) {
    if (created) unlink(pendingPath);
    EndBySignal(deferredSignal);
  }
}

// A signal handler runs in the thread it interrupts, so after this store it
// no longer removes the temporary file.
void ReleasePending() { pendingState = NoPending; }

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
  for (int32_t attempt = 0; attempt < MaxTemporaryNames; ++attempt) {
    if (!FormatTemporaryName(name, attempt)) return NoFile;
    bool taken = false;
    BeginCreate();
    const File file = CreateNew(&taken);
    EndCreate(file != NoFile);
    if (file != NoFile) return file;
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
