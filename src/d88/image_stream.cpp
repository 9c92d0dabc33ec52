#include "d88/image_stream.h"

#include <cstring>

namespace d88 {

namespace {

bool SeekFile(std::FILE* file, int64_t position) {
#ifdef _WIN32
  return _fseeki64(file, position, SEEK_SET) == 0;
#else
  // long is 64 bits wide on the POSIX systems this builds on.
  static_assert(sizeof(long) >= sizeof(int64_t), "64-bit file positions");
  return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
#endif
}

}  // namespace

bool ImageStream::Open(const PathChar* path) {
  Close();
#ifdef _WIN32
  file = _wfopen(path, L"rb");
#else
  file = std::fopen(path, "rb");
#endif
  if (file == nullptr) return false;
  // The window is the only buffer: reads go straight into it.
  std::setvbuf(file, nullptr, _IONBF, 0);
  // Close emptied the window.
  position = walkStart = windowStart = 0;
  return true;
}

void ImageStream::Close() {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
  windowLength = 0;
}

bool ImageStream::Seek(int64_t target) {
  if (target < 0) return false;
  position = walkStart = target;
  return true;
}

void ImageStream::Fill(int32_t need) {
  // Start the window at the walk's start while the walk fits, else here.
  int64_t start = position;
  if (walkStart <= position && position - walkStart + need <= WindowCapacity)
    start = walkStart;
  int64_t end = position + (need > ReadSize ? need : ReadSize);
  if (end - start < ReadSize) end = start + ReadSize;
  if (end - start > WindowCapacity) end = start + WindowCapacity;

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
  if (!SeekFile(file, start + keep)) return;
  const size_t got = std::fread(window + keep, 1,
                                static_cast<size_t>(end - start - keep), file);
  windowLength = keep + static_cast<int32_t>(got);
  // A short read leaves the end-of-file or error flag set; clear it so that
  // the next refill starts afresh.
  std::clearerr(file);
}

const uint8_t* ImageStream::Peek(int32_t count) {
  if (file == nullptr || count < 0 || count > WindowCapacity) return nullptr;
  if (position < windowStart || position + count > WindowEnd()) Fill(count);
  if (position < windowStart || position + count > WindowEnd()) return nullptr;
  return window + (position - windowStart);
}

int32_t ImageStream::Read(uint8_t* dest, int32_t count) {
  if (file == nullptr) return 0;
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
