// Files on Windows: open, positional reads, exclusive creation, what a
// name is, flushes, rename.
#include "platform/platform.h"

#include <windows.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/file_step.h"

namespace platform {

namespace {

// The longest path, in UTF-16 units, that the writes take: names of files
// written are UTF-8, as every path the program holds.
constexpr size_t MaxWidePath = 4096;

HANDLE Native(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// The errno of a failed open of `path`, as open() would set it.
int OpenError(const PathChar* path, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED: {
      // A directory does not open without backup semantics.
      const DWORD attributes = GetFileAttributesW(path);
      return attributes != INVALID_FILE_ATTRIBUTES &&
                     (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                 ? EISDIR
                 : EACCES;
    }
    case ERROR_SHARING_VIOLATION:
      return EBUSY;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
  }
  return EIO;
}

}  // namespace

FileHandle OpenForReading(const PathChar* path, int64_t* size) {
  // Without backup semantics a directory does not open at all.
  const HANDLE handle =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = OpenError(path, GetLastError());
    return NoFile;
  }
  // Pipes and consoles cannot be read at a position.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    errno = ESPIPE;
    return NoFile;
  }
  LARGE_INTEGER length;
  *size = GetFileSizeEx(handle, &length) ? length.QuadPart : -1;
  return reinterpret_cast<FileHandle>(handle);
}

bool PathFromUtf8(const char* utf8, PathChar* path, size_t capacity) {
  if (capacity == 0 || capacity > 0x7FFFFFFF) return false;
  const int written = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8,
                                          -1, path, static_cast<int>(capacity));
  return written > 0;
}

int64_t ReadOnce(FileHandle file, int64_t offset, uint8_t* dest,
                 int32_t count) {
  const uint64_t at = static_cast<uint64_t>(offset);
  OVERLAPPED where = {};
  where.Offset = static_cast<DWORD>(at);
  where.OffsetHigh = static_cast<DWORD>(at >> 32);
  DWORD got = 0;
  if (!ReadFile(Native(file), dest, static_cast<DWORD>(count), &got, &where))
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return got;
}

FileHandle CreateExclusive(const char* path, bool* taken) {
  *taken = false;
  PathChar wide[MaxWidePath];
  if (!PathFromUtf8(path, wide, MaxWidePath)) {
    errno = ENAMETOOLONG;
    return NoFile;
  }
  // Shared for deletion, so that the interrupt handler can remove the file
  // while it is still open here; without security attributes the handle
  // is not inherited.
  const HANDLE file =
      CreateFileW(wide, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) return reinterpret_cast<FileHandle>(file);
  const DWORD error = GetLastError();
  *taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
           GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
  errno = *taken ? EEXIST : OpenError(wide, error);
  return NoFile;
}

bool QueryName(const char* path, NameStatus* status) {
  *status = NameStatus{NameKind::Absent, 0, -1, -1};
  PathChar wide[MaxWidePath];
  if (!PathFromUtf8(path, wide, MaxWidePath)) {
    errno = ENAMETOOLONG;
    return false;
  }
  const DWORD attributes = GetFileAttributesW(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return true;
    errno = OpenError(wide, error);
    return false;
  }
  // A link to a directory is one too: a file cannot be renamed over it.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    status->kind = NameKind::Directory;
  else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    status->kind = NameKind::Link;
  else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
    status->kind = NameKind::Other;
  else
    status->kind = NameKind::Regular;
  return true;
}

bool KeepAccess(FileHandle, const NameStatus&) { return true; }

bool FlushFile(FileHandle file) {
  if (FlushFileBuffers(Native(file)) != 0) return true;
  errno = EIO;
  return false;
}

void FlushFolderOf(const char*) {}

unsigned long ProcessId() { return GetCurrentProcessId(); }

int64_t WriteOnce(FileHandle file, const uint8_t* data, size_t size) {
  // One call writes at most what a DWORD counts.
  const DWORD step =
      size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD wrote = 0;
  if (!WriteFile(Native(file), data, step, &wrote, nullptr)) return -1;
  return wrote;
}

bool CloseFile(FileHandle file) { return CloseHandle(Native(file)) != 0; }

bool RenameReplacing(const char* from, const char* to) {
  PathChar wideFrom[MaxWidePath];
  PathChar wideTo[MaxWidePath];
  if (!PathFromUtf8(from, wideFrom, MaxWidePath) ||
      !PathFromUtf8(to, wideTo, MaxWidePath)) {
    errno = ENAMETOOLONG;
    return false;
  }
  if (MoveFileExW(wideFrom, wideTo, MOVEFILE_REPLACE_EXISTING) != 0)
    return true;
  errno = OpenError(wideTo, GetLastError());
  return false;
}

bool RemoveFile(const char* path) {
  PathChar wide[MaxWidePath];
  return PathFromUtf8(path, wide, MaxWidePath) && DeleteFileW(wide) != 0;
}

}  // namespace platform
