// The images kept from one archive: the members' bytes back to back in one
// bounded buffer, where each ends, and the first members' names. The buffer
// is taken at the first archive and only as far as it is written (the pages
// behind stay untouched); it goes when released, or with the instance.
#ifndef ARCHIVES_KEPT_IMAGES_H_
#define ARCHIVES_KEPT_IMAGES_H_

#include <cstddef>
#include <cstdint>

#include "archives/archive_images.h"

namespace archives {

// How the bytes of one member came.
enum class MemberRead { Whole, Failed, TooLarge };

class KeptImages {
 public:
  KeptImages() = default;
  ~KeptImages() { Release(); }
  KeptImages(const KeptImages&) = delete;
  KeptImages& operator=(const KeptImages&) = delete;

  // Takes the buffer, once, and forgets what it held; false when the memory
  // cannot be had.
  bool Take();
  // Frees the buffer.
  void Release();
  // Keeps nothing of what was read.
  void Forget();

  // The bytes written so far: where the next member starts.
  size_t Used() const { return used; }
  // Places what `read` gives (more than 0 bytes, 0 at the end, less on a
  // failure) behind the bytes written, up to MaxImagesSize: one byte more
  // than that is TooLarge. On Whole they count as written; otherwise what
  // was written is as it was. `size`, when not negative, is the member's
  // size as its header gives it: fewer bytes make it Failed (cut).
  template <typename ReadFunction>
  MemberRead Append(ReadFunction read, int64_t size = -1);
  // Keeps the member that ends the bytes written and starts at `start`,
  // named `name` (nullptr: no name of its own). One shorter than a disk
  // header holds no disk: walking it would find none, so it takes no place.
  void Keep(size_t start, const char* name);
  // The members kept, valid until the next Take, Forget or Release.
  ArchiveImages View() const;

 private:
  uint8_t* bytes = nullptr;
  uint32_t* ends = nullptr;  // behind the images, in the same allocation
  size_t used = 0;
  int32_t count = 0;
  char names[MaxNamedMembers][MaxMemberNameSize] = {};
};

template <typename ReadFunction>
MemberRead KeptImages::Append(ReadFunction read, int64_t size) {
  size_t end = used;
  for (;;) {
    if (end == MaxImagesSize) {
      uint8_t probe;
      const int64_t got = read(&probe, 1);
      if (got > 0) return MemberRead::TooLarge;
      if (got < 0) return MemberRead::Failed;
      break;
    }
    const int64_t got = read(bytes + end, MaxImagesSize - end);
    if (got < 0) return MemberRead::Failed;
    if (got == 0) break;
    end += static_cast<size_t>(got);
  }
  if (size >= 0 && static_cast<int64_t>(end - used) != size)
    return MemberRead::Failed;
  used = end;
  return MemberRead::Whole;
}

}  // namespace archives

#endif  // ARCHIVES_KEPT_IMAGES_H_
