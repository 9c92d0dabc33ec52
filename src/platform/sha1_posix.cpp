// SHA-1 on POSIX, with nettle.
#include <nettle/sha1.h>

#include <new>

#include "platform/sha1.h"

namespace platform {

static_assert(SHA1_DIGEST_SIZE == Sha1Size, "a SHA-1 digest is 20 bytes");

namespace {

sha1_ctx* Context(unsigned char* state) {
  return reinterpret_cast<sha1_ctx*>(state);
}

}  // namespace

Sha1::Sha1() {
  static_assert(sizeof(sha1_ctx) <= sizeof state_, "room for the context");
  // Placement new builds the context inside state_, so nothing is allocated and the destructor has
  // nothing to release.
  sha1_init(new (state_) sha1_ctx);
}

Sha1::~Sha1() = default;

void Sha1::Add(const void* bytes, size_t size) {
  sha1_update(Context(state_), size, static_cast<const uint8_t*>(bytes));
}

bool Sha1::Finish(uint8_t digest[Sha1Size]) {
  sha1_digest(Context(state_), Sha1Size, digest);
  // Nettle's calls report no errors and nothing here sets failed_, so this is true.
  return !failed_;
}

}  // namespace platform
