// The byte stream under the D88 reader: an image file opened for reading in
// binary mode, addressed by absolute positions, read through one window.
#ifndef D88_IMAGE_STREAM_H_
#define D88_IMAGE_STREAM_H_

#include <cstdint>
#include <cstdio>

namespace d88 {

// A file path in the platform's native character type: wide on Windows, so
// that any file name opens whatever the system's code page.
#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif

// Record walks are many small seeks and reads close together. The stream
// keeps the bytes around them in a window, so that a seek is only a new
// position and a read inside the window costs no system call. The window
// starts at the latest Seek (the start of a walk) and grows with the walk up
// to WindowCapacity, so that every later walk of the same track finds it
// whole; the file is read in steps of at least ReadSize bytes.
class ImageStream {
 public:
  static constexpr int32_t ReadSize = 64 * 1024;
  static constexpr int32_t WindowCapacity = 512 * 1024;

  ImageStream() = default;
  ~ImageStream() { Close(); }
  ImageStream(const ImageStream&) = delete;
  ImageStream& operator=(const ImageStream&) = delete;

  // Opens `path` for reading, closing any file opened before. Returns false,
  // with no file open, when it cannot be opened.
  bool Open(const PathChar* path);
  // Closes the file if one is open.
  void Close();
  bool IsOpen() const { return file != nullptr; }

  // Moves to `position` bytes from the start of the file; the walk that
  // follows keeps its bytes together in the window. Returns false for a
  // negative position. A position past the end succeeds; reads there
  // deliver nothing.
  bool Seek(int64_t position);
  // Moves forward by `count` bytes, 0 to 65535.
  void Skip(int32_t count) { position += count; }
  // The `count` bytes (at most WindowCapacity) at the position, without
  // moving; nullptr when the file ends before them.
  const uint8_t* Peek(int32_t count);
  // Reads up to `count` bytes into `dest` and moves past them. Returns the
  // bytes delivered: fewer than `count` only where the file ends or cannot
  // be read.
  int32_t Read(uint8_t* dest, int32_t count);

 private:
  // Brings [position, position + need) into the window as far as the file
  // holds it; `need` is at most WindowCapacity.
  void Fill(int32_t need);
  int64_t WindowEnd() const { return windowStart + windowLength; }

  std::FILE* file = nullptr;
  int64_t position = 0;
  int64_t walkStart = 0;  // the latest Seek
  int64_t windowStart = 0;
  int32_t windowLength = 0;
  uint8_t window[WindowCapacity];
};

}  // namespace d88

#endif  // D88_IMAGE_STREAM_H_
