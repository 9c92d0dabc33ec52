// What the tests of the C interface's edits share.
#ifndef TESTS_D88_D88_C_WRITE_FIXTURE_H_
#define TESTS_D88_D88_C_WRITE_FIXTURE_H_

#include <gtest/gtest.h>

#include <vector>

#include "d88/d88.h"

namespace d88 {
namespace test {

// What `image` saves to memory.
inline std::vector<uint8_t> Saved(d88_image* image) {
  std::vector<uint8_t> out(d88_save_memory(image, nullptr, 0));
  EXPECT_EQ(d88_save_memory(image, out.data(), out.size()), out.size());
  return out;
}

// The fields of a record's header, `got` against `want`: its ID, count,
// density, marks and length.
inline void ExpectRecord(const d88_record& got, const d88_record& want) {
  EXPECT_EQ(got.c, want.c);
  EXPECT_EQ(got.h, want.h);
  EXPECT_EQ(got.r, want.r);
  EXPECT_EQ(got.n, want.n);
  EXPECT_EQ(got.count, want.count);
  EXPECT_EQ(got.density, want.density);
  EXPECT_EQ(got.deleted, want.deleted);
  EXPECT_EQ(got.status, want.status);
  EXPECT_EQ(got.length, want.length);
}

}  // namespace test
}  // namespace d88

#endif  // TESTS_D88_D88_C_WRITE_FIXTURE_H_
