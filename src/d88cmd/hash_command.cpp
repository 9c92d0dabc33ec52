// d88 hash: each disk's SHA-1 and CRC-32 as stored, and its content's
// SHA-1, as text or JSON.
#include <cstdio>
#include <vector>

#include "d88cmd/commands.h"
#include "d88cmd/disk_sums.h"
#include "d88cmd/image_files.h"
#include "d88cmd/report.h"
#include "d88cmd/text_forms.h"

namespace d88cmd {

namespace {

// An image up to this size is read whole, once, and its disks hashed
// where they lie, on every processor; a larger one disk by disk.
constexpr size_t WholeReadLimit = size_t{1} << 30;

}  // namespace

int RunHash(const Invocation& invocation) {
  const char* path = invocation.operands[0];
  ImageHandle image = OpenImage(path);
  if (!image) return StatusFailed;
  int status = StatusOk;
  bool first = true;
  const int disks = d88_disk_count(image.get());
  std::vector<uint8_t> bytes;
  std::vector<DiskSums> all;
  const bool whole = ReadImageBytes(path, WholeReadLimit, &bytes);
  if (whole) SumDisks(bytes.data(), bytes.size(), disks, &all);
  if (invocation.json) std::printf("{\"disks\": [");
  for (int disk = 0; disk < disks; ++disk) {
    DiskSums sums;
    if (whole) {
      sums = all[static_cast<size_t>(disk)];
      if (!sums.trouble.empty()) {
        Complain(path, "%s", sums.trouble.c_str());
        status = StatusFailed;
        continue;
      }
    } else if (!SumDisk(image.get(), disk, path, &sums)) {
      status = StatusFailed;
      continue;
    }
    const std::string sha1 = HexBytes(sums.sha1, sizeof sums.sha1);
    const std::string content =
        HexBytes(sums.contentSha1, sizeof sums.contentSha1);
    // A cut disk's sums are of what the file holds of it, said so: a
    // catalogue of dumps keeps the bad ones too.
    if (invocation.json) {
      std::printf(
          "%s{\"index\": %d, \"sha1\": \"%s\", \"crc32\": \"%08x\", "
          "\"content_sha1\": \"%s\"%s}",
          first ? "" : ", ", disk, sha1.c_str(),
          static_cast<unsigned>(sums.crc32), content.c_str(),
          sums.cut ? ", \"cut\": true" : "");
    } else {
      std::printf("disk %d: sha1 %s crc32 %08x content-sha1 %s%s\n", disk + 1,
                  sha1.c_str(), static_cast<unsigned>(sums.crc32),
                  content.c_str(), sums.cut ? " cut" : "");
    }
    if (sums.cut) {
      Complain(path,
               "disk %d: the file ends inside it: its sums are of the "
               "bytes it holds",
               disk + 1);
      if (status < StatusFound) status = StatusFound;
    }
    first = false;
  }
  if (invocation.json) std::printf("]}\n");
  if (TellMoreDisks(image.get(), path, "are not hashed") &&
      status < StatusFound)
    status = StatusFound;
  const int read = ReadStatus(image.get(), path);
  return read > status ? read : status;
}

}  // namespace d88cmd
