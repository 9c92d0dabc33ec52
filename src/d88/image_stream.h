// The byte stream under the D88 reader: an image file opened for reading in
// binary mode, addressed by absolute positions.
#ifndef D88_IMAGE_STREAM_H_
#define D88_IMAGE_STREAM_H_

#include <cstdint>
#include <fstream>

namespace d88 {

// A file path in the platform's native character type: wide on Windows, so
// that any file name opens whatever the system's code page.
#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif

class ImageStream {
 public:
  ImageStream() = default;
  ImageStream(const ImageStream&) = delete;
  ImageStream& operator=(const ImageStream&) = delete;

  // Opens `path` for reading, closing any file opened before. Returns false,
  // with no file open, when it cannot be opened.
  bool Open(const PathChar* path);
  // Closes the file if one is open.
  void Close();
  bool IsOpen() const { return file.is_open(); }

  // Moves to `position` bytes from the start of the file. Returns false, and
  // leaves the position undefined, when `position` is negative or the stream
  // refuses it. A position past the end succeeds; reads there deliver 0.
  bool Seek(int64_t position);
  // Moves forward by `count` bytes (0 or more) from the current position.
  bool Skip(int64_t count);
  // Reads up to `count` bytes into `dest`. Returns the bytes delivered, which
  // is fewer than `count` only at the end of the file or on a read error; a
  // short read leaves the stream usable for the next Seek.
  int32_t Read(uint8_t* dest, int32_t count);

 private:
  std::filebuf file;
};

}  // namespace d88

#endif  // D88_IMAGE_STREAM_H_
