// Bytes in memory as a byte source.
#include "platform/memory_source.h"

#include <cstring>

namespace platform {

int32_t MemorySource::ReadAt(int64_t offset, uint8_t* dest, int32_t count) {
  // Past this check offset is below size, so the subtraction cannot wrap and rest is at least 1.
  if (offset < 0 || count <= 0 || static_cast<uint64_t>(offset) >= size)
    return 0;
  const size_t rest = size - static_cast<size_t>(offset);
  // A read near the end comes up short: size 10, offset 8, count 5 gives 2.
  const size_t step =
      rest < static_cast<size_t>(count) ? rest : static_cast<size_t>(count);
  std::memcpy(dest, data + offset, step);
  return static_cast<int32_t>(step);
}

}  // namespace platform
