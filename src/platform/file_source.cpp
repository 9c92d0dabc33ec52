// A file as a byte source, through the platform's positional reads.
#include "platform/file_source.h"

#include <type_traits>

#include "platform/file.h"

namespace platform {

// Keeps at most one file open and serves reads by position; a failed read sets a flag that
// outlives Close and is cleared by the next Open.
static_assert(std::is_same<platform::FileHandle, intptr_t>::value &&
                  platform::NoFile == -1,
              "FileSource keeps the platform's file handle");

bool FileSource::Open(const PathChar* path) {
  Close();
  failed = false;
  file = platform::OpenForReading(path, &size);
  if (file == NoFile) size = -1;
  return IsOpen();
}

void FileSource::Close() {
  if (IsOpen()) platform::CloseFile(file);
  file = NoFile;
  size = -1;
}

int32_t FileSource::ReadAt(int64_t offset, uint8_t* dest, int32_t count) {
  if (!IsOpen() || offset < 0 || count <= 0) return 0;
  int32_t got = 0;
  // A short count may just be the end of the file, so only false marks a failure.
  if (!platform::ReadAt(file, offset, dest, count, &got)) failed = true;
  return got;
}

}  // namespace platform
