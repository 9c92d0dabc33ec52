// The C interface's edits: new images and disks, tracks and sectors
// replaced, disks' fields set, disks removed and copied.
#include <cerrno>

#include "d88/c_handle.h"

using d88::Error;
using d88::IdByte;
using d88::Leave;
using d88::Start;

extern "C" {

// Allocation is the one failure handled here, and without a handle it can be told only through
// errno. OpenNew must run before the handle is given out.
d88_image* d88_new(void) {
  d88_image* image = d88::NewHandle<d88_image>();
  if (image == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  image->core.OpenNew();
  return image;
}

// Failure is -1 because 0 is a valid index, the first disk's. The index starts at -1 and changes
// only if the core sets it.
int d88_add_disk(d88_image* image, const char* name, int media,
                 int write_protected) {
  d88::Core* core = Start(image);
  if (core == nullptr) return -1;
  int index = -1;
  Leave(image, core->AddDisk(name, media, write_protected, &index));
  return index;
}

int d88_format_disk(d88_image* image, int disk, int tracks, int sectors, int n,
                    int density, int fill) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  return Leave(image,
               core->FormatDisk(disk, tracks, sectors, n, density, fill));
}

// The arrays and the count are passed on as they came, so checking them against each other is left
// to the core.
int d88_set_track(d88_image* image, int disk, int track,
                  const d88_record* records, const void* const* data,
                  int count) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  return Leave(image, core->SetTrack(disk, track, records, data, count));
}

// Null data is refused only with a size above 0; null with size 0 reaches the core, which decides
// what it means.
int d88_write_sector(d88_image* image, int disk, int track, int c, int h, int r,
                     int n, const void* data, size_t size) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (!IdByte(c) || !IdByte(h) || !IdByte(r) || !IdByte(n) ||
      (data == nullptr && size > 0))
    return Leave(image, Error::Argument);
  return Leave(image,
               core->WriteSector(disk, track, c, h, r, n,
                                 static_cast<const uint8_t*>(data), size));
}

int d88_set_disk_info(d88_image* image, int disk, const d88_disk_info* info) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (info == nullptr) return Leave(image, Error::Argument);
  return Leave(image, core->SetDiskInfo(disk, *info));
}

int d88_remove_disk(d88_image* image, int disk) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  return Leave(image, core->RemoveDisk(disk));
}

// Errors are kept in `dest`, also when `src` is the null one, so the caller asks d88_error about
// the destination.
int d88_copy_disk(d88_image* dest, const d88_image* src, int disk) {
  d88::Core* core = Start(dest);
  if (core == nullptr) return -1;
  if (src == nullptr) {
    Leave(dest, Error::Argument);
    return -1;
  }
  int index = -1;
  // The core takes its source as non-const, hence the cast on an image that is const to the
  // caller.
  Leave(dest, core->CopyDisk(const_cast<d88_image*>(src)->core, disk, &index));
  return index;
}

}  // extern "C"
