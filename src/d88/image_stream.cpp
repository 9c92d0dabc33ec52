#include "d88/image_stream.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace d88 {

#ifdef _WIN32

bool ImageStream::OpenFile(const PathChar* path) {
  // Without backup semantics a directory does not open at all.
  HANDLE handle =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // Pipes and consoles cannot be read at a position.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return false;
  }
  LARGE_INTEGER size;
  fileEnd = GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
  file = handle;
  return true;
}

void ImageStream::CloseFile() { CloseHandle(file); }

int32_t ImageStream::ReadAt(int64_t offset, uint8_t* dest, int32_t count) {
  int32_t done = 0;
  while (done < count) {
    const uint64_t at = static_cast<uint64_t>(offset + done);
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!ReadFile(file, dest + done, static_cast<DWORD>(count - done), &got,
                  &where)) {
      if (GetLastError() != ERROR_HANDLE_EOF) failed = true;
      break;
    }
    if (got == 0) break;  // the end of the file
    done += static_cast<int32_t>(got);
  }
  return done;
}

#else

static_assert(sizeof(off_t) >= sizeof(int64_t), "64-bit file positions");

bool ImageStream::OpenFile(const PathChar* path) {
  // Non-blocking, so that a pipe without a writer does not hang the open;
  // it is turned away below. No terminal becomes the controlling one.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status;
  if (fstat(fd, &status) != 0 ||
      !(S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) ||
      (S_ISBLK(status.st_mode) && fcntl(fd, F_SETFL, 0) != 0)) {
    close(fd);
    return false;
  }
  fileEnd = S_ISREG(status.st_mode) ? status.st_size : -1;
  file = fd;
  return true;
}

void ImageStream::CloseFile() { close(file); }

int32_t ImageStream::ReadAt(int64_t offset, uint8_t* dest, int32_t count) {
  int32_t done = 0;
  while (done < count) {
    const ssize_t got = pread(file, dest + done,
                              static_cast<size_t>(count - done), offset + done);
    if (got > 0) {
      done += static_cast<int32_t>(got);
    } else if (got == 0) {
      break;  // the end of the file
    } else if (errno != EINTR) {
      failed = true;
      break;
    }
  }
  return done;
}

#endif

bool ImageStream::Open(const PathChar* path) {
  Close();
  failed = false;
  return OpenFile(path);
}

void ImageStream::Close() {
  if (file != NoFile) CloseFile();
  file = NoFile;
  fileEnd = -1;
  windowLength = 0;
  position = walkStart = walkEnd = windowStart = 0;
}

bool ImageStream::Seek(int64_t target, int64_t span) {
  if (target < 0) return false;
  position = walkStart = target;
  walkEnd = target + (span > 0 ? span : 0);
  return true;
}

void ImageStream::Fill(int32_t need) {
  // Start the window at the walk's start while the walk fits, else here.
  int64_t start = position;
  if (walkStart <= position && position - walkStart + need <= WindowCapacity)
    start = walkStart;
  int64_t end = position + need;
  if (end <= walkEnd) {
    end = walkEnd;  // the rest of the walk, in the same read
  } else {
    // The walk went past its expected end: read ahead as far again as it
    // has come, so that its reads grow geometrically.
    const int64_t ahead = position - walkStart > MinReadAhead
                              ? position - walkStart
                              : MinReadAhead;
    if (end < position + ahead) end = position + ahead;
  }
  if (end - start > WindowCapacity) end = start + WindowCapacity;
  if (fileEnd >= 0 && end > fileEnd) end = fileEnd > start ? fileEnd : start;

  // Keep the bytes of the old window that the new one starts with.
  int32_t keep = 0;
  if (windowStart <= start && start < WindowEnd()) {
    keep = static_cast<int32_t>(WindowEnd() - start);
    if (keep > end - start) keep = static_cast<int32_t>(end - start);
    if (start > windowStart)
      std::memmove(window, window + (start - windowStart), keep);
  }
  windowStart = start;
  windowLength = keep;
  if (end - start > keep)
    windowLength += ReadAt(start + keep, window + keep,
                           static_cast<int32_t>(end - start) - keep);
}

const uint8_t* ImageStream::Peek(int32_t count) {
  if (file == NoFile || count < 0 || count > WindowCapacity) return nullptr;
  if (position < windowStart || position + count > WindowEnd()) Fill(count);
  if (position < windowStart || position + count > WindowEnd()) return nullptr;
  return window + (position - windowStart);
}

int32_t ImageStream::Read(uint8_t* dest, int32_t count) {
  if (file == NoFile) return 0;
  int32_t done = 0;
  while (done < count) {
    if (position < windowStart || position >= WindowEnd()) {
      const int32_t rest = count - done;
      Fill(rest < WindowCapacity ? rest : WindowCapacity);
      if (position < windowStart || position >= WindowEnd()) break;
    }
    const int64_t available = WindowEnd() - position;
    const int32_t step = available < count - done
                             ? static_cast<int32_t>(available)
                             : count - done;
    std::memcpy(dest + done, window + (position - windowStart), step);
    done += step;
    position += step;
  }
  return done;
}

}  // namespace d88
