// The C interface: the library's version, errors, opening and closing an
// image, its disks and their headers, and what its reads met.
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "d88/c_handle.h"
#include "platform/file.h"

using d88::Leave;
using d88::Start;

namespace {

// The longest path d88_open takes, in the system's characters.
constexpr size_t MaxPath = 4096;

}  // namespace

extern "C" {

const char* d88_version(void) { return D88_VERSION_STRING; }

unsigned d88_version_number(void) { return D88_VERSION_NUMBER; }

// Goes past Start and Leave, so the code of the last call can be asked for repeatedly.
int d88_error(const d88_image* image) {
  return image != nullptr ? image->error : D88_ERR_ARGUMENT;
}

const char* d88_error_text(int code) {
  switch (code) {
    case D88_OK:
      return "no error";
    case D88_ERR_ARGUMENT:
      return "invalid argument";
    case D88_ERR_NO_SECTOR:
      return "no such sector";
    case D88_ERR_IO:
      return "read error";
    case D88_ERR_TRUNCATED:
      return "the file ends inside what was read";
    case D88_ERR_MEMORY:
      return "out of memory";
    case D88_ERR_GEOMETRY:
      return "the disk does not have the layout asked for";
    case D88_ERR_NO_FS:
      return "no known file system on the disk";
    case D88_ERR_NO_FILE:
      return "no such file";
  }
  return "unknown error";
}

// Reads the core directly, without Leave, so that the error whose sector is asked for stays in the
// handle. Here 0 also stands for null arguments, and no error is set for them.
int d88_error_sector(const d88_image* image, d88_record* out) {
  if (image == nullptr || out == nullptr) return 0;
  return image->core.FaultSector(out) ? 1 : 0;
}

// Until the handle is returned there is nowhere for the caller to read a code from, so each
// failure here is told through errno and a null result.
d88_image* d88_open(const char* path) {
  if (path == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  static_assert(sizeof(platform::PathChar) <= 2, "a path character is small");
  platform::PathChar native[MaxPath];
  if (!platform::PathFromUtf8(path, native, MaxPath)) {
    // A long UTF-8 path that fits once converted never gets here. After a failure, the byte length
    // separates a path that is too long from one that is not valid.
    errno = std::strlen(path) >= MaxPath ? ENAMETOOLONG : EINVAL;
    return nullptr;
  }
  d88_image* image = d88::NewHandle<d88_image>();
  if (image == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  if (!image->core.OpenFile(native)) {
    // FreeHandle may change errno while it releases the handle, so the value OpenFile left is
    // saved and put back.
    const int why = errno;
    d88::FreeHandle(image);
    errno = why;
    return nullptr;
  }
  return image;
}

// An empty image may be given as null with size 0. The size is what makes a null pointer an error.
d88_image* d88_open_memory(const void* bytes, size_t size) {
  if (bytes == nullptr && size > 0) {
    errno = EINVAL;
    return nullptr;
  }
  d88_image* image = d88::NewHandle<d88_image>();
  if (image == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  image->core.OpenMemory(static_cast<const uint8_t*>(bytes), size);
  return image;
}

void d88_close(d88_image* image) { d88::FreeHandle(image); }

// A null result from Start and an image without disks both give 0; the two are told apart by
// d88_error.
int d88_disk_count(const d88_image* image) {
  const d88::Core* core = Start(image);
  return core != nullptr ? core->DiskCount() : 0;
}

int d88_more_disks(const d88_image* image) {
  const d88::Core* core = Start(image);
  return core != nullptr && core->MoreDisks() ? 1 : 0;
}

// The core fills a local struct, which is copied out only when Leave reports success, so whatever
// the core wrote before failing does not reach the caller.
int d88_get_disk(const d88_image* image, int disk, d88_disk_info* info) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (info == nullptr) return Leave(image, d88::Error::Argument);
  d88_disk_info found;
  if (!Leave(image, core->GetDisk(disk, &found))) return 0;
  *info = found;
  return 1;
}

// The index is not tested here: the core judges it, and Leave turns its verdict into the stored
// error and the result. The caller must bring D88_DISK_HEADER_SIZE bytes, since the array
// parameter is only a pointer.
int d88_disk_header(const d88_image* image, int disk,
                    uint8_t header[D88_DISK_HEADER_SIZE]) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (header == nullptr) return Leave(image, d88::Error::Argument);
  return Leave(image, core->DiskHeader(disk, header)) ? 1 : 0;
}

// The result of Leave is not used: the offset starts at 0 and is returned either way, so a caller
// who gets 0 has to ask d88_error whether the call failed.
uint32_t d88_track_offset(const d88_image* image, int disk, int track) {
  d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  uint32_t offset = 0;
  Leave(image, core->TrackOffset(disk, track, &offset));
  return offset;
}

// The report is copied into the caller's struct, so the copy does not change when later calls do.
int d88_last_report(const d88_image* image, d88_report* report) {
  const d88::Core* core = Start(image);
  if (core == nullptr) return 0;
  if (report == nullptr) return Leave(image, d88::Error::Argument);
  *report = core->LastReport();
  return 1;
}

int d88_read_failed(const d88_image* image) {
  const d88::Core* core = Start(image);
  return core != nullptr && core->ReadFailed() ? 1 : 0;
}

int d88_truncated(const d88_image* image) {
  const d88::Core* core = Start(image);
  return core != nullptr && core->Truncated() ? 1 : 0;
}

}  // extern "C"
