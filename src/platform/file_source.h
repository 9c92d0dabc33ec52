// A byte source over a file, read with positional reads.
#ifndef PLATFORM_FILE_SOURCE_H_
#define PLATFORM_FILE_SOURCE_H_

#include "platform/platform.h"

#include <cstdint>

#include "platform/byte_source.h"

namespace platform {

class FileSource final : public ByteSource {
 public:
  FileSource() = default;
  ~FileSource() { Close(); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Opens `path`, closing any file opened before, and clears the failure.
  // Returns false, with no file open, when it cannot be opened or cannot be
  // read at any position (a directory, a pipe, a socket or a terminal).
  bool Open(const PathChar* path);
  void Close();
  bool IsOpen() const { return file != NoFile; }

  // With no file open, reads deliver nothing and the size is -1.
  int32_t ReadAt(int64_t offset, uint8_t* dest, int32_t count) override;
  int64_t Size() const override { return size; }
  bool Failed() const override { return failed; }

 private:
  // A platform::FileHandle, kept as its own type so that this header needs
  // no system's.
  static constexpr intptr_t NoFile = -1;
  intptr_t file = NoFile;
  int64_t size = -1;
  bool failed = false;
};

}  // namespace platform

#endif  // PLATFORM_FILE_SOURCE_H_
