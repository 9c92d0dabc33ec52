// A growing array of plain values in a block of malloc, for the library's
// lists whose length only the image tells: it needs the C library alone.
#ifndef D88_ARRAY_H_
#define D88_ARRAY_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace d88 {

// Holds values that are copied as bytes. Every step that needs memory says
// whether it had it; the array is then as it was.
template <typename T>
class Array {
  static_assert(std::is_trivially_copyable<T>::value,
                "an array's values are copied as bytes");

 public:
  Array() = default;
  ~Array() { std::free(items); }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;

  int32_t Count() const { return count; }
  T* Data() { return items; }
  const T* Data() const { return items; }
  T& operator[](int32_t i) { return items[i]; }
  const T& operator[](int32_t i) const { return items[i]; }

  // Room for `wanted` values in all, their contents left as they were (new
  // ones undefined); false when memory cannot be had.
  bool Reserve(size_t wanted) {
    if (wanted <= capacity) return true;
    if (wanted > SIZE_MAX / sizeof(T)) return false;
    size_t grown = capacity > 0 ? capacity * 2 : 64;
    if (grown < wanted || grown > SIZE_MAX / sizeof(T)) grown = wanted;
    void* larger = std::realloc(items, sizeof(T) * grown);
    if (larger == nullptr) return false;
    items = static_cast<T*>(larger);
    capacity = grown;
    return true;
  }
  // `size` values (at most INT32_MAX), those beyond the old count undefined.
  bool Resize(size_t size) {
    if (size > INT32_MAX || !Reserve(size)) return false;
    count = static_cast<int32_t>(size);
    return true;
  }
  bool Push(const T& value) {
    if (count == INT32_MAX || !Reserve(static_cast<size_t>(count) + 1))
      return false;
    items[count++] = value;
    return true;
  }
  void Clear() { count = 0; }

 private:
  T* items = nullptr;
  size_t capacity = 0;
  int32_t count = 0;
};

}  // namespace d88

#endif  // D88_ARRAY_H_
