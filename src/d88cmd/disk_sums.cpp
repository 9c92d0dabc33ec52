// A disk's bytes as stored, from a copy of it alone in a new image, and its
// content, each hashed.
#include "d88cmd/disk_sums.h"

#include <vector>

#include "archives/crc32.h"
#include "d88cmd/image_files.h"
#include "d88cmd/report.h"

namespace d88cmd {

namespace {

void AddToSha1(const void* bytes, size_t size, void* context) {
  static_cast<platform::Sha1*>(context)->Add(bytes, size);
}

}  // namespace

bool ContentSha1(d88_image* image, int disk, const char* path,
                 uint8_t digest[platform::Sha1Size]) {
  platform::Sha1 sha1;
  if (!d88_disk_content(image, disk, AddToSha1, &sha1)) {
    Complain(path, "disk %d: cannot read its content: %s", disk + 1,
             ErrorText(image));
    return false;
  }
  if (!sha1.Finish(digest)) {
    Complain(path, "disk %d: the system cannot compute SHA-1", disk + 1);
    return false;
  }
  return true;
}

bool SumDisk(d88_image* image, int disk, const char* path, DiskSums* sums) {
  // A new image holding a copy of the disk alone saves as the disk's bytes
  // from its offset to its offset plus its size.
  ImageHandle copy = NewImage(path);
  if (!copy) return false;
  std::vector<uint8_t> bytes;
  size_t size = 0;
  if (d88_copy_disk(copy.get(), image, disk) >= 0)
    size = d88_save_memory(copy.get(), nullptr, 0);
  if (size > 0) {
    bytes.resize(size);
    size = d88_save_memory(copy.get(), bytes.data(), bytes.size());
  }
  if (size == 0) {
    Complain(path, "disk %d: cannot read its bytes: %s", disk + 1,
             ErrorText(copy.get()));
    return false;
  }
  platform::Sha1 sha1;
  sha1.Add(bytes.data(), bytes.size());
  if (!sha1.Finish(sums->sha1)) {
    Complain(path, "disk %d: the system cannot compute SHA-1", disk + 1);
    return false;
  }
  sums->crc32 = archives::Crc32(0, bytes.data(), bytes.size());
  return ContentSha1(image, disk, path, sums->contentSha1);
}

}  // namespace d88cmd
