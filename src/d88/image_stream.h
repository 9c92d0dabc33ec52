// The byte stream under the D88 reader: a byte source addressed by
// absolute positions, read through one window.
#ifndef D88_IMAGE_STREAM_H_
#define D88_IMAGE_STREAM_H_

#include <cstdint>

#include "platform/byte_source.h"

namespace d88 {

// Record walks are many small seeks and reads close together. The stream
// keeps the bytes around them in a window, so that a seek is only a new
// position and a read inside the window costs no system call. Each Seek
// starts a walk and says how far it is expected to reach; a refill reads
// the walk from its start to that end in one read, as far as the window
// holds it. A walk that runs past its expected end reads on in steps that
// double, up to WindowCapacity, so a long walk costs few reads and a short
// one reads little more than its records. A source whose bytes lie in
// memory is read in place, with no window.
class ImageStream {
 public:
  static constexpr int32_t WindowCapacity = 512 * 1024;
  // A walk that outruns its expected end reads at least this far ahead.
  static constexpr int32_t MinReadAhead = 4096;

  ImageStream() = default;
  ~ImageStream() { Close(); }
  ImageStream(const ImageStream&) = delete;
  ImageStream& operator=(const ImageStream&) = delete;

  // Reads `source` from now on, which must outlive the stream or the next
  // Open or Close; the window of an earlier source is dropped.
  void Open(platform::ByteSource& source);
  // Lets go of the source; reads then deliver nothing.
  void Close();
  // Makes every refill read at least `bytes` (up to WindowCapacity) from
  // where it starts, for a reader that walks the whole source in order; 0,
  // the default, reads only what the walk is expected to need.
  void SetReadAhead(int32_t bytes) { readAhead = bytes > 0 ? bytes : 0; }
  bool IsOpen() const { return source != nullptr; }
  // The source being read, or nullptr.
  platform::ByteSource* Source() const { return source; }

  // True once a read of the source has failed (see
  // platform::ByteSource::Failed); false with no source.
  bool Failed() const { return source != nullptr && source->Failed(); }
  // Where the source ends: its size, or, when that is not known, where a
  // read first came back short; -1 while neither is known.
  int64_t End() const { return fileEnd; }

  // Moves to `position` bytes from the start of the source and starts a walk
  // there that is expected to reach `span` bytes further (0 when unknown).
  // Returns false for a negative position. A position past the end
  // succeeds; reads there deliver nothing.
  bool Seek(int64_t target, int64_t span) {
    if (target < 0) return false;
    position = walkStart = target;
    walkEnd = target + (span > 0 ? span : 0);
    return true;
  }
  // Moves to `position` (not negative) within the walk of the latest Seek.
  void MoveTo(int64_t target) { position = target; }
  // The position, in bytes from the start of the source.
  int64_t Position() const { return position; }
  // The `count` bytes (at most WindowCapacity) at the position, without
  // moving; nullptr when the source ends or fails before them.
  const uint8_t* Peek(int32_t count) {
    if (direct != nullptr)
      return count >= 0 && position <= fileEnd - count ? direct + position
                                                       : nullptr;
    // Most steps of a record walk land inside the window: no call for them.
    if (source != nullptr && count >= 0 && position >= windowStart &&
        position + count <= WindowEnd())
      return window + (position - windowStart);
    return PeekFilling(count);
  }
  // The bytes at the position, up to `count` (at most WindowCapacity, but
  // for a source in memory) of them, without moving: as many as the source
  // holds there in `got`, and nullptr for none.
  const uint8_t* PeekUpTo(int32_t count, int32_t* got) {
    const uint8_t* bytes = count > 0 ? Peek(count) : nullptr;
    if (bytes != nullptr) {
      *got = count;
      return bytes;
    }
    return PeekUpToFilling(count, got);
  }
  // The `count` bytes (at most WindowCapacity) at `start`, or as many of
  // them as the source holds there, their number in `got`; nullptr for
  // none. Moves to `start` and starts a walk there, as Seek does.
  const uint8_t* At(int64_t start, int32_t count, int32_t* got) {
    if (start >= 0 && count > 0 && direct != nullptr &&
        start <= fileEnd - count) {
      position = start;
      *got = count;
      return direct + start;
    }
    if (!Seek(start, count)) {
      *got = 0;
      return nullptr;
    }
    return PeekUpTo(count, got);
  }
  // Reads up to `count` bytes into `dest` and moves past them. Returns the
  // bytes delivered: fewer than `count` only where the source ends or a
  // read fails (see Failed).
  int32_t Read(uint8_t* dest, int32_t count);

 private:
  // Brings [position, position + need) into the window as far as the
  // source holds it; `need` is at most WindowCapacity.
  void Fill(int32_t need);
  // Peek for bytes that are not all in the window yet.
  const uint8_t* PeekFilling(int32_t count);
  // PeekUpTo where the source does not hold all `count` bytes at once.
  const uint8_t* PeekUpToFilling(int32_t count, int32_t* got);
  int64_t WindowEnd() const { return windowStart + windowLength; }

  platform::ByteSource* source = nullptr;
  const uint8_t* direct = nullptr;  // the source's bytes, where in memory
  // The source's size as Open found it, or where it was found to end (see
  // End): nothing is read from beyond it.
  int64_t fileEnd = -1;
  int64_t position = 0;
  int64_t walkStart = 0;  // the latest Seek
  int64_t walkEnd = 0;    // where that walk is expected to end
  int64_t windowStart = 0;
  int32_t windowLength = 0;
  int32_t readAhead = 0;
  uint8_t window[WindowCapacity];
};

}  // namespace d88

#endif  // D88_IMAGE_STREAM_H_
