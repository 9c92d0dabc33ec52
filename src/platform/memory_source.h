// A byte source over bytes in memory: an image that is not a file of its
// own, such as one taken out of an archive.
#ifndef PLATFORM_MEMORY_SOURCE_H_
#define PLATFORM_MEMORY_SOURCE_H_

#include <cstddef>
#include <cstdint>

#include "platform/byte_source.h"

namespace platform {

class MemorySource final : public ByteSource {
 public:
  // Reads the `size` bytes at `data`, which the caller keeps unchanged
  // while the source is read. A memory source never fails.
  MemorySource(const uint8_t* data, size_t size) : data(data), size(size) {}

  int32_t ReadAt(int64_t offset, uint8_t* dest, int32_t count) override;
  int64_t Size() const override { return static_cast<int64_t>(size); }
  bool Failed() const override { return false; }
  const uint8_t* Bytes() const override { return data; }

 private:
  const uint8_t* data;
  size_t size;
};

}  // namespace platform

#endif  // PLATFORM_MEMORY_SOURCE_H_
