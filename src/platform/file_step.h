// Inside the platform layer only: the one step of a read or a write that
// each platform's file gives, on which file.cpp writes the loops of ReadAt
// and WriteAll once.
#ifndef PLATFORM_FILE_STEP_H_
#define PLATFORM_FILE_STEP_H_

#include <cstddef>
#include <cstdint>

#include "platform/file.h"

namespace platform {

// One step of ReadAt and WriteAll: returns the bytes moved (more than 0),
// 0 at the end of the file, or -1 on a failure. An interrupted call is
// retried inside.
int64_t ReadOnce(FileHandle file, int64_t offset, uint8_t* dest, int32_t count);
int64_t WriteOnce(FileHandle file, const uint8_t* data, size_t size);

}  // namespace platform

#endif  // PLATFORM_FILE_STEP_H_
