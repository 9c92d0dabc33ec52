// The handles behind the C interface, and what every call on one does
// first and last: clear its error, and leave the core's result on it.
#ifndef D88_C_HANDLE_H_
#define D88_C_HANDLE_H_

#include <cstdlib>
#include <new>

#include "d88/core.h"
#include "d88/d88.h"
#include "d88/merge.h"

struct d88_image {
  d88::Core core;
  // The calls that take a const handle set it too.
  mutable int error = D88_OK;
};

struct d88_merge_report {
  d88::MergeReport rep;
};

namespace d88 {

static_assert(static_cast<int>(Error::Geometry) == D88_ERR_GEOMETRY,
              "the core's errors are d88_error_code's");

// Starts a call on `image`: its error cleared, and the core's state of the
// previous call. Its core, or nullptr for a NULL image.
inline Core* Start(const d88_image* image) {
  if (image == nullptr) return nullptr;
  image->error = D88_OK;
  Core* core = &const_cast<d88_image*>(image)->core;
  core->Begin();
  return core;
}

// Leaves `code` on `image`: true for Error::Ok.
inline bool Leave(const d88_image* image, Error code) {
  image->error = static_cast<int>(code);
  return code == Error::Ok;
}

inline bool IdByte(int value) { return value >= 0 && value <= 0xFF; }

// A buffer of `max` elements: NULL only with a `max` of 0.
inline bool Room(const void* buffer, long long max) {
  return max >= 0 && (buffer != nullptr || max == 0);
}

// A new handle, or nullptr. malloc and placement new: the library needs
// the C library alone.
template <typename T>
T* NewHandle() {
  void* place = std::malloc(sizeof(T));
  return place != nullptr ? new (place) T() : nullptr;
}

template <typename T>
void FreeHandle(T* handle) {
  if (handle == nullptr) return;
  handle->~T();
  std::free(handle);
}

}  // namespace d88

#endif  // D88_C_HANDLE_H_
