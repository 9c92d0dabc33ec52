// What files need the same on every platform: reading and writing on after
// short steps.
#include "platform/file.h"

#include "platform/file_step.h"

namespace platform {

bool ReadAt(FileHandle file, int64_t offset, uint8_t* dest, int32_t count,
            int32_t* got) {
  int32_t done = 0;
  bool ok = true;
  while (done < count) {
    const int64_t step =
        ReadOnce(file, offset + done, dest + done, count - done);
    if (step <= 0) {
      ok = step == 0;  // 0 is the end of the file
      break;
    }
    done += static_cast<int32_t>(step);
  }
  *got = done;
  return ok;
}

bool WriteAll(FileHandle file, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const int64_t step = WriteOnce(file, data + done, size - done);
    if (step <= 0) return false;
    done += static_cast<size_t>(step);
  }
  return true;
}

}  // namespace platform
