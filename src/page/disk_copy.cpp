// A disk's bytes, as stored, into a file of their own.
#include "page/disk_copy.h"

#include <cstdint>
#include <cstdio>

#include "platform/file.h"
#include "platform/replace_file.h"
#include "tool/output_file.h"

namespace page {

namespace {

// The bytes of the source from `start` to `end`, for WriteBytes.
struct Span {
  platform::ByteSource* source;
  int64_t start;
  int64_t end;
};

// Writes the span's bytes to `file`; false when they could not all be read
// or written.
bool WriteBytes(platform::FileHandle file, void* context) {
  const Span* span = static_cast<const Span*>(context);
  static uint8_t block[64 * 1024];
  for (int64_t at = span->start; at < span->end;) {
    const int64_t left = span->end - at;
    const int32_t want = left < static_cast<int64_t>(sizeof block)
                             ? static_cast<int32_t>(left)
                             : static_cast<int32_t>(sizeof block);
    const int32_t got = span->source->ReadAt(at, block, want);
    if (got != want ||
        !platform::WriteAll(file, block, static_cast<size_t>(got)))
      return false;
    at += got;
  }
  return true;
}

}  // namespace

bool WriteDiskCopy(platform::ByteSource& source, const d88::DiskInfo& info,
                   const char* path) {
  int64_t end = info.offset + info.size;
  if (source.Size() >= 0 && end > source.Size()) end = source.Size();
  Span span = {&source, info.offset, end};
  // The tool's own temporary names, for the copies are the tool's files.
  static char temporary[FILENAME_MAX];
  return platform::WriteReplacing(path, tool::TemporarySuffix, temporary,
                                  sizeof temporary, WriteBytes, &span, nullptr);
}

}  // namespace page
