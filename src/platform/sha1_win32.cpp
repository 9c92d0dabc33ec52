// SHA-1 on Windows, with BCrypt.
#include <windows.h>
// bcrypt.h after windows.h, which it needs.
#include <bcrypt.h>

#include <cstring>
#include <new>

#include "platform/sha1.h"

namespace platform {

namespace {

// Kept in state_. A null handle means it was not opened, which the destructor relies on after a
// constructor that failed halfway.
struct Handles {
  BCRYPT_ALG_HANDLE algorithm;
  BCRYPT_HASH_HANDLE hash;
};

Handles* State(unsigned char* state) {
  return reinterpret_cast<Handles*>(state);
}

bool Succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

Sha1::Sha1() {
  static_assert(sizeof(Handles) <= sizeof state_, "room for the handles");
  Handles* handles = new (state_) Handles{nullptr, nullptr};
  // The || stops at the first failure, so no hash is created from a provider that did not open.
  // Once set, failed_ keeps Add and Finish from using the handles.
  failed_ = !Succeeded(BCryptOpenAlgorithmProvider(
                &handles->algorithm, BCRYPT_SHA1_ALGORITHM, nullptr, 0)) ||
            !Succeeded(BCryptCreateHash(handles->algorithm, &handles->hash,
                                        nullptr, 0, nullptr, 0, 0));
}

Sha1::~Sha1() {
  Handles* handles = State(state_);
  // The hash goes before the provider it was created from.
  if (handles->hash != nullptr) BCryptDestroyHash(handles->hash);
  if (handles->algorithm != nullptr)
    BCryptCloseAlgorithmProvider(handles->algorithm, 0);
}

void Sha1::Add(const void* bytes, size_t size) {
  const unsigned char* next = static_cast<const unsigned char*>(bytes);
  // BCrypt takes at most 4 GiB a call.
  while (!failed_ && size > 0) {
    // At most 1 GiB a piece, which a ULONG holds: 2.5 GiB goes in as 1, 1 and 0.5 GiB.
    const ULONG piece = size > 0x40000000 ? 0x40000000 : ULONG(size);
    failed_ = !Succeeded(BCryptHashData(State(state_)->hash,
                                        const_cast<PUCHAR>(next), piece, 0));
    next += piece;
    size -= piece;
  }
}

bool Sha1::Finish(uint8_t digest[Sha1Size]) {
  if (!failed_)
    failed_ =
        !Succeeded(BCryptFinishHash(State(state_)->hash, digest, Sha1Size, 0));
  // A failure in the constructor, in Add or just above ends here, with zeros in place of unset
  // bytes.
  if (failed_) std::memset(digest, 0, Sha1Size);
  return !failed_;
}

}  // namespace platform
