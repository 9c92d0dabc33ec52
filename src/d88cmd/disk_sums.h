// A disk's sums: the SHA-1 and CRC-32 of its bytes as stored, and the SHA-1
// of its content (d88_disk_content), which leaves its header out.
#ifndef D88CMD_DISK_SUMS_H_
#define D88CMD_DISK_SUMS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "d88/d88.h"
#include "platform/sha1.h"

namespace d88cmd {

struct DiskSums {
  uint8_t sha1[platform::Sha1Size] = {};
  uint32_t crc32 = 0;
  uint8_t contentSha1[platform::Sha1Size] = {};
  // The file ends inside the disk: its sums are of the bytes it holds.
  bool cut = false;
  // Why a sum could not be had, as SumDisk says it (empty when it could).
  std::string trouble;
};

// The SHA-1 of disk `disk`'s content into `digest`; false, having said why
// naming `path`, when it cannot be had.
bool ContentSha1(d88_image* image, int disk, const char* path,
                 uint8_t digest[platform::Sha1Size]);

// All three sums of disk `disk`; false, having said why naming `path`,
// when one cannot be had (a cut disk has no bytes as stored).
bool SumDisk(d88_image* image, int disk, const char* path, DiskSums* sums);

// The bytes of the image file `path` into `bytes`, in one read, where it
// is a file of a known size up to `limit`; false, saying nothing, where it
// is not or a read fails (its disks are then hashed one by one).
bool ReadImageBytes(const char* path, size_t limit,
                    std::vector<uint8_t>* bytes);

// The sums of each of the first `disks` disks of the image of `size` bytes
// at `bytes` (read whole into memory, so that each disk's bytes as stored
// are hashed where they lie), spread over the processors: `sums` gets one
// entry a disk, in order, its `trouble` set where SumDisk would have said
// why. A disk the file ends inside is hashed as the file holds it, bytes
// and content, and marked `cut`. Nothing is printed.
void SumDisks(const uint8_t* bytes, size_t size, int disks,
              std::vector<DiskSums>* sums);

}  // namespace d88cmd

#endif  // D88CMD_DISK_SUMS_H_
