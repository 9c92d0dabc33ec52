// The C interface's saves: an image's bytes into a file, replaced in one
// step, or into the caller's memory.
#include <cerrno>

#include "d88/c_handle.h"

using d88::Error;
using d88::Leave;
using d88::Start;

extern "C" {

int d88_save(d88_image* image, const char* path) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (path == nullptr || *path == '\0') {
    errno = EINVAL;
    return Leave(image, Error::Argument);
  }
  return Leave(image, core->Save(path));
}

size_t d88_save_memory(d88_image* image, void* dest, size_t max) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (dest == nullptr && max > 0) return Leave(image, Error::Argument);
  size_t size = 0;
  Leave(image, core->SaveMemory(static_cast<uint8_t*>(dest), max, &size));
  return size;
}

}  // extern "C"
