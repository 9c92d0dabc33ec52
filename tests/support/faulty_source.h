// A byte source over an image in memory that fails as a failing disk does,
// for the reader and the tool on every platform.
#ifndef TESTS_SUPPORT_FAULTY_SOURCE_H_
#define TESTS_SUPPORT_FAULTY_SOURCE_H_

#include <cstdint>
#include <vector>

#include "platform/byte_source.h"
#include "platform/memory_source.h"

namespace d88test {

class FaultySource final : public platform::ByteSource {
 public:
  // Serves `bytes`; read number `failAt` (counting from 1; 0 for none)
  // delivers nothing and fails, and the source stays failed.
  FaultySource(std::vector<uint8_t> bytes, int failAt)
      : bytes(std::move(bytes)),
        memory(this->bytes.data(), this->bytes.size()),
        failAt(failAt) {}

  int32_t ReadAt(int64_t offset, uint8_t* dest, int32_t count) override {
    if (++reads == failAt) {
      failed = true;
      return 0;
    }
    return memory.ReadAt(offset, dest, count);
  }
  int64_t Size() const override { return memory.Size(); }
  bool Failed() const override { return failed; }
  // The ReadAt calls so far.
  int Reads() const { return reads; }

 private:
  std::vector<uint8_t> bytes;
  platform::MemorySource memory;  // what every read but the failing one gives
  int failAt;
  int reads = 0;
  bool failed = false;
};

}  // namespace d88test

#endif  // TESTS_SUPPORT_FAULTY_SOURCE_H_
