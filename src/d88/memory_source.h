// A byte source over bytes in memory: an image that is not a file of its
// own, such as one taken out of an archive.
#ifndef D88_MEMORY_SOURCE_H_
#define D88_MEMORY_SOURCE_H_

#include <cstddef>
#include <cstdint>

#include "d88/byte_source.h"

namespace d88 {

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

}  // namespace d88

#endif  // D88_MEMORY_SOURCE_H_
