// The byte stream under the D88 reader: an image file opened for reading,
// addressed by absolute positions, read with positional reads through one
// window.
#ifndef D88_IMAGE_STREAM_H_
#define D88_IMAGE_STREAM_H_

#include <cstdint>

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
// position and a read inside the window costs no system call. Each Seek
// starts a walk and says how far it is expected to reach; a refill reads
// the walk from its start to that end in one read, as far as the window
// holds it. A walk that runs past its expected end reads on in steps that
// double, up to WindowCapacity, so a long walk costs few reads and a short
// one reads little more than its records.
class ImageStream {
 public:
  static constexpr int32_t WindowCapacity = 512 * 1024;
  // A walk that outruns its expected end reads at least this far ahead.
  static constexpr int32_t MinReadAhead = 4096;

  ImageStream() = default;
  ~ImageStream() { Close(); }
  ImageStream(const ImageStream&) = delete;
  ImageStream& operator=(const ImageStream&) = delete;

  // Opens `path` for reading, closing any file opened before, and clears
  // the error state. Returns false, with no file open, when it cannot be
  // opened or is not something that can be read at any position (a
  // directory, a pipe, a socket or a terminal).
  bool Open(const PathChar* path);
  // Closes the file if one is open.
  void Close();
  bool IsOpen() const { return file != NoFile; }

  // True once a read of the file has failed since Open: bytes that the file
  // holds could not be delivered. The end of the file is not a failure.
  bool Failed() const { return failed; }

  // Moves to `position` bytes from the start of the file and starts a walk
  // there that is expected to reach `span` bytes further (0 when unknown).
  // Returns false for a negative position. A position past the end
  // succeeds; reads there deliver nothing.
  bool Seek(int64_t position, int64_t span);
  // Moves forward by `count` bytes, 0 to 65535.
  void Skip(int32_t count) { position += count; }
  // The `count` bytes (at most WindowCapacity) at the position, without
  // moving; nullptr when the file ends or fails before them.
  const uint8_t* Peek(int32_t count);
  // Reads up to `count` bytes into `dest` and moves past them. Returns the
  // bytes delivered: fewer than `count` only where the file ends or a read
  // fails (see Failed).
  int32_t Read(uint8_t* dest, int32_t count);

 private:
#ifdef _WIN32
  using Handle = void*;  // a HANDLE
  static constexpr Handle NoFile = nullptr;
#else
  using Handle = int;
  static constexpr Handle NoFile = -1;
#endif

  // Opens `path` into `file` and sets `fileEnd`; false, with no file open,
  // when it cannot be opened or read at any position.
  bool OpenFile(const PathChar* path);
  void CloseFile();
  // Brings [position, position + need) into the window as far as the file
  // holds it; `need` is at most WindowCapacity.
  void Fill(int32_t need);
  // Reads up to `count` bytes at `offset` into `dest`, as many as the file
  // holds there; sets `failed` when a read fails.
  int32_t ReadAt(int64_t offset, uint8_t* dest, int32_t count);
  int64_t WindowEnd() const { return windowStart + windowLength; }

  Handle file = NoFile;
  // The file's size as Open found it, or -1 when it cannot be known (a
  // block device): nothing is read from beyond it.
  int64_t fileEnd = -1;
  bool failed = false;
  int64_t position = 0;
  int64_t walkStart = 0;  // the latest Seek
  int64_t walkEnd = 0;    // where that walk is expected to end
  int64_t windowStart = 0;
  int32_t windowLength = 0;
  uint8_t window[WindowCapacity];
};

}  // namespace d88

#endif  // D88_IMAGE_STREAM_H_
