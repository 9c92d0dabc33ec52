// The reader's windowed stream: refills that read a walk at once, reads across
// the window.
#include "d88/image_stream.h"

#include <cstring>

namespace d88 {

void ImageStream::Open(platform::ByteSource& from) {
  Close();
  source = &from;
  fileEnd = from.Size();
  direct = fileEnd >= 0 ? from.Bytes() : nullptr;
}

void ImageStream::Close() {
  source = nullptr;
  direct = nullptr;
  fileEnd = -1;
  windowLength = 0;
  position = walkStart = walkEnd = windowStart = 0;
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
  if (end - start < readAhead) end = start + readAhead;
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
  if (end - start > keep) {
    const int32_t want = static_cast<int32_t>(end - start) - keep;
    const int32_t got = source->ReadAt(start + keep, window + keep, want);
    windowLength += got;
    // A source of unknown size ends where a read first comes back short.
    if (got < want && fileEnd < 0 && !source->Failed()) fileEnd = WindowEnd();
  }
}

const uint8_t* ImageStream::PeekFilling(int32_t count) {
  if (source == nullptr || count < 0 || count > WindowCapacity) return nullptr;
  if (position < windowStart || position + count > WindowEnd()) Fill(count);
  if (position < windowStart || position + count > WindowEnd()) return nullptr;
  return window + (position - windowStart);
}

const uint8_t* ImageStream::PeekUpToFilling(int32_t count, int32_t* got) {
  *got = 0;
  if (source == nullptr || count <= 0 ||
      (direct == nullptr && count > WindowCapacity))
    return nullptr;
  if (direct == nullptr &&
      (position < windowStart || position + count > WindowEnd()))
    Fill(count);
  const int64_t start = direct != nullptr ? 0 : windowStart;
  const int64_t end = direct != nullptr ? fileEnd : WindowEnd();
  if (position < start || position >= end) return nullptr;
  const int64_t available = end - position;
  *got = available < count ? static_cast<int32_t>(available) : count;
  return (direct != nullptr ? direct : window) + (position - start);
}

int32_t ImageStream::Read(uint8_t* dest, int32_t count) {
  if (source == nullptr || count <= 0) return 0;
  if (direct != nullptr) {
    int32_t got = 0;
    const uint8_t* bytes = PeekUpTo(count, &got);
    if (bytes != nullptr) std::memcpy(dest, bytes, static_cast<size_t>(got));
    position += got;
    return got;
  }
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
