// A disk's bytes, as stored, into a file of their own.
#include "page/disk_copy.h"

#include <cstdint>
#include <cstdio>

namespace page {

bool WriteDiskCopy(platform::ByteSource& source, const d88::DiskInfo& info,
                   const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return false;
  int64_t end = info.offset + info.size;
  if (source.Size() >= 0 && end > source.Size()) end = source.Size();
  static uint8_t block[64 * 1024];
  bool whole = true;
  for (int64_t at = info.offset; at < end && whole;) {
    const int64_t left = end - at;
    const int32_t want = left < static_cast<int64_t>(sizeof block)
                             ? static_cast<int32_t>(left)
                             : static_cast<int32_t>(sizeof block);
    const int32_t got = source.ReadAt(at, block, want);
    whole = got == want && std::fwrite(block, 1, static_cast<size_t>(got),
                                       out) == static_cast<size_t>(got);
    at += got;
  }
  return std::fclose(out) == 0 && whole;
}

}  // namespace page
