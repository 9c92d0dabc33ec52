// The C interface's raw images and a disk's content: disks made from and
// given as raw sector dumps, and the bytes that the content hash covers.
#include "d88/c_handle.h"

using d88::Error;
using d88::Leave;
using d88::Start;

extern "C" {

int d88_add_raw_disk(d88_image* image, const void* bytes, size_t size,
                     const char* name) {
  d88::Core* core = Start(image);
  if (core == nullptr) return -1;
  int index = -1;
  Leave(image, core->AddRawDisk(static_cast<const uint8_t*>(bytes), size, name,
                                &index));
  return index;
}

size_t d88_disk_raw(d88_image* image, int disk, void* dest, size_t max) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (dest == nullptr && max > 0) return Leave(image, Error::Argument);
  size_t size = 0;
  Leave(image, core->DiskRaw(disk, static_cast<uint8_t*>(dest), max, &size));
  return size;
}

int d88_disk_content(d88_image* image, int disk,
                     void (*sink)(const void* bytes, size_t size,
                                  void* context),
                     void* context) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (sink == nullptr) return Leave(image, Error::Argument);
  return Leave(image, core->DiskContent(disk, sink, context));
}

}  // extern "C"
