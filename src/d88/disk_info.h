// A disk's header fields, as the reader hands them out.
#ifndef D88_DISK_INFO_H_
#define D88_DISK_INFO_H_

#include <cstdint>

#include "d88/d88_format.h"

namespace d88 {

// A disk's header fields, as the disk's own header gives them.
struct DiskInfo {
  char name[DiskNameSize + 1] = {};  // up to the first NUL, terminated
  uint8_t media = 0;
  bool writeProtected = false;  // the write-protect byte is not 0
  int64_t offset = 0;           // where the disk starts in the file
  int32_t size = 0;             // its size field
  int32_t headerSize = 0;       // DiskHeaderSize or OldDiskHeaderSize
};

}  // namespace d88

#endif  // D88_DISK_INFO_H_
