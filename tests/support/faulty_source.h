// A byte source over an image in memory that fails as a failing disk does,
// for the reader and the tool on every platform.
#ifndef TESTS_SUPPORT_FAULTY_SOURCE_H_
#define TESTS_SUPPORT_FAULTY_SOURCE_H_

#include <cstdint>
#include <cstring>
#include <vector>

#include "d88/byte_source.h"

namespace testimage {

class FaultySource final : public d88::ByteSource {
 public:
  // Serves `bytes`; read number `failAt` (counting from 1; 0 for none)
  // delivers nothing and fails, and the source stays failed.
  FaultySource(std::vector<uint8_t> bytes, int failAt)
      : bytes(std::move(bytes)), failAt(failAt) {}

  int32_t ReadAt(int64_t offset, uint8_t* dest, int32_t count) override {
    if (++reads == failAt) {
      failed = true;
      return 0;
    }
    if (offset < 0 || count <= 0 ||
        static_cast<uint64_t>(offset) >= bytes.size())
      return 0;
    const size_t rest = bytes.size() - static_cast<size_t>(offset);
    const size_t step = rest < static_cast<size_t>(count) ? rest : count;
    std::memcpy(dest, bytes.data() + offset, step);
    return static_cast<int32_t>(step);
  }
  int64_t Size() const override { return static_cast<int64_t>(bytes.size()); }
  bool Failed() const override { return failed; }
  // The ReadAt calls so far.
  int Reads() const { return reads; }

 private:
  std::vector<uint8_t> bytes;
  int failAt;
  int reads = 0;
  bool failed = false;
};

}  // namespace testimage

#endif  // TESTS_SUPPORT_FAULTY_SOURCE_H_
