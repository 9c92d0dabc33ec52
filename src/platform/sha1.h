// SHA-1 from the system's own cryptographic library: nettle on POSIX,
// BCrypt on Windows. Its own small library (d88sha1), so that only the
// programs that hash link it.
#ifndef PLATFORM_SHA1_H_
#define PLATFORM_SHA1_H_

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr size_t Sha1Size = 20;

// One digest, taken over bytes handed in pieces.
class Sha1 {
 public:
  Sha1();
  ~Sha1();
  Sha1(const Sha1&) = delete;
  Sha1& operator=(const Sha1&) = delete;

  // Hashes the next `size` bytes.
  void Add(const void* bytes, size_t size);
  // The digest of every byte added, into `digest`; false when the system
  // could not hash them. Call it once.
  bool Finish(uint8_t digest[Sha1Size]);

 private:
  // The library's own state, kept in place: nettle's context, or BCrypt's
  // handles.
  alignas(16) unsigned char state_[128];
  bool failed_ = false;
};

}  // namespace platform

#endif  // PLATFORM_SHA1_H_
