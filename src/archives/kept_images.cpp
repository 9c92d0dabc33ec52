// The kept images of one archive in their bounded buffer.
#include "archives/kept_images.h"

#include <cstdio>
#include <cstdlib>

namespace archives {

bool KeptImages::Take() {
  if (bytes == nullptr) {
    // The member ends share the one allocation, behind the images.
    void* buffer = std::malloc(MaxImagesSize + sizeof(uint32_t) * MaxImages);
    if (buffer == nullptr) return false;
    bytes = static_cast<uint8_t*>(buffer);
    ends = reinterpret_cast<uint32_t*>(bytes + MaxImagesSize);
  }
  Forget();
  return true;
}

void KeptImages::Release() {
  std::free(bytes);
  bytes = nullptr;
  ends = nullptr;
  Forget();
}

void KeptImages::Forget() {
  used = 0;
  count = 0;
}

void KeptImages::Keep(size_t start, const char* name) {
  if (used - start < static_cast<size_t>(D88_DISK_HEADER_SIZE)) {
    used = start;
    return;
  }
  if (count < MaxNamedMembers)
    std::snprintf(names[count], sizeof names[count], "%s",
                  name != nullptr ? name : "");
  ends[count++] = static_cast<uint32_t>(used);
}

ArchiveImages KeptImages::View() const {
  ArchiveImages view;
  view.bytes = bytes;
  view.ends = ends;
  view.count = count;
  view.names = names;
  return view;
}

}  // namespace archives
