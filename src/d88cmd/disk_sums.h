// A disk's sums: the SHA-1 and CRC-32 of its bytes as stored, and the SHA-1
// of its content (d88_disk_content), which leaves its header out.
#ifndef D88CMD_DISK_SUMS_H_
#define D88CMD_DISK_SUMS_H_

#include <cstdint>

#include "d88/d88.h"
#include "platform/sha1.h"

namespace d88cmd {

struct DiskSums {
  uint8_t sha1[platform::Sha1Size] = {};
  uint32_t crc32 = 0;
  uint8_t contentSha1[platform::Sha1Size] = {};
};

// The SHA-1 of disk `disk`'s content into `digest`; false, having said why
// naming `path`, when it cannot be had.
bool ContentSha1(d88_image* image, int disk, const char* path,
                 uint8_t digest[platform::Sha1Size]);

// All three sums of disk `disk`; false, having said why naming `path`,
// when one cannot be had (a cut disk has no bytes as stored).
bool SumDisk(d88_image* image, int disk, const char* path, DiskSums* sums);

}  // namespace d88cmd

#endif  // D88CMD_DISK_SUMS_H_
