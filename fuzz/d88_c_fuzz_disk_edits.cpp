// The C fuzz target's edits of the image's disks: a disk renamed, removed,
// copied or added, and a raw disk of a size no geometry has. Each holds
// where the image's bytes change and what they become; the rest keep
// their bytes.
#include <cstring>

#include "d88_c_fuzz.h"

namespace fuzz {
namespace {

// The fields given to the last d88_set_disk_info.
d88_disk_info newInfo;

bool ApplySetDiskInfo(const Scene& scene, Choices& choose) {
  newInfo = {};
  const int length = choose.Below(18);
  for (int i = 0; i < 17; ++i)
    newInfo.name[i] = i < length ? static_cast<char>(choose.Byte()) : 0;
  newInfo.media = choose.Byte();
  newInfo.write_protected = choose.Byte() % 3;
  const bool ok = d88_set_disk_info(scene.image, scene.disk, &newInfo) != 0;
  if (std::memchr(newInfo.name, 0, sizeof newInfo.name) == nullptr) Check(!ok);
  return ok;
}

void CheckSetDiskInfo(const Scene& scene, const Bytes& after,
                      d88_image* saved) {
  const Bytes& before = scene.before;
  const d88_disk_info& info = scene.info;
  Check(after.size() == before.size());
  Check(Same(after, 0, before.data(), static_cast<size_t>(info.offset)));
  const size_t rest = static_cast<size_t>(info.offset) + 0x1C;
  Check(Same(after, rest, before.data() + rest, before.size() - rest));
  // The header's bytes, in place: a name that stays keeps its bytes.
  const size_t at = static_cast<size_t>(info.offset);
  const size_t length = std::strlen(newInfo.name);
  if (std::strcmp(info.name, newInfo.name) == 0) {
    Check(Same(after, at, before.data() + at, 17));
  } else {
    static const uint8_t zeros[16] = {};
    Check(Same(after, at, reinterpret_cast<const uint8_t*>(newInfo.name),
               length) &&
          Same(after, at + length, zeros, 16 - length));
  }
  Check(after[at + 0x1B] == newInfo.media);
  const uint8_t was = before[at + 0x1A];
  Check(after[at + 0x1A] == ((was != 0) == (newInfo.write_protected != 0)
                                 ? was
                                 : (newInfo.write_protected != 0 ? 0x10 : 0)));
  // Read back where no header before it overlaps these bytes (one of a
  // size below 688 may hold its size field there), and where the bytes
  // saved still hold an image: a header of 688 zero bytes ends the list of
  // disks, and a first header of no disk's size whose tracks lie outside
  // the file is no D88 (an edited image lists it all the same).
  d88_finding finding = {};
  const bool noImage = d88_disk_count(saved) == 0 &&
                       d88_check(saved, &finding, 1) == 1 &&
                       finding.kind == D88_NOT_AN_IMAGE;
  bool zeros = at + D88_DISK_HEADER_SIZE <= after.size();
  for (size_t i = 0; zeros && i < D88_DISK_HEADER_SIZE; ++i)
    zeros = after[at + i] == 0;
  d88_disk_info now = {};
  now.offset = UINT64_MAX;
  Check(d88_get_disk(saved, scene.disk, &now) == 1 || scene.disk > 0 || zeros ||
        noImage);
  if (now.offset == info.offset)
    Check(std::strcmp(now.name, newInfo.name) == 0 &&
          now.media == newInfo.media &&
          now.write_protected == (newInfo.write_protected != 0 ? 1 : 0));
}

bool ApplyRemoveDisk(const Scene& scene, Choices&) {
  return d88_remove_disk(scene.image, scene.disk) != 0;
}

void CheckRemoveDisk(const Scene& scene, const Bytes& after, d88_image*) {
  const Bytes& before = scene.before;
  const d88_disk_info& info = scene.info;
  Check(scene.known);
  uint64_t end = info.offset + info.size;
  if (end > before.size()) end = before.size();
  Check(after.size() == before.size() - (end - info.offset));
  Check(Same(after, 0, before.data(), static_cast<size_t>(info.offset)));
  Check(Same(after, info.offset, before.data() + end,
             before.size() - static_cast<size_t>(end)));
}

// The image and disk the last d88_copy_disk copied from.
d88_image* copySource;
d88_disk_info copied;

bool ApplyCopyDisk(const Scene& scene, Choices& choose) {
  copySource = choose.Below(2) ? scene.image : scene.original;
  copied = {};
  const int from = PickDisk(copySource, choose);
  const bool there = d88_get_disk(copySource, from, &copied) == 1;
  const bool given = choose.Below(32) != 0;
  const int index =
      d88_copy_disk(scene.image, given ? copySource : nullptr, from);
  const bool ok = index >= 0;
  if (ok) Check(index == scene.disks && there && given);
  // Where a copy can be had, it is.
  const size_t sourceSize =
      copySource == scene.image ? scene.before.size() : scene.size;
  if (given && there && !scene.appendable)
    Check(!ok && d88_error(scene.image) == D88_ERR_ARGUMENT);
  if (given && there && scene.disks < D88_MAX_DISKS && scene.appendable &&
      copied.size >= D88_DISK_HEADER_SIZE &&
      copied.offset + copied.size <= sourceSize &&
      scene.lastEnd <= scene.before.size() &&
      (scene.disks == 0 || scene.lastEnd > 0))
    Check(ok || d88_error(scene.image) == D88_ERR_MEMORY);
  return ok;
}

void CheckCopyDisk(const Scene& scene, const Bytes& after, d88_image* saved) {
  const Bytes& before = scene.before;
  // Behind the last disk, its bytes as stored in its image.
  const uint8_t* from = copySource == scene.image ? before.data() : scene.bytes;
  Check(after.size() == scene.lastEnd + copied.size);
  Check(Same(after, 0, before.data(), static_cast<size_t>(scene.lastEnd)));
  Check(Same(after, scene.lastEnd, from + copied.offset, copied.size));
  Check(d88_disk_count(saved) == scene.disks + 1);
}

// The fields given to the last d88_add_disk.
struct NewDisk {
  char name[18];
  int media, protect;
} newDisk;

bool ApplyAddDisk(const Scene& scene, Choices& choose) {
  NewDisk& d = newDisk;
  d = {};
  const int length = choose.Below(18);
  for (int i = 0; i < 17; ++i)
    d.name[i] = i < length ? static_cast<char>(1 + choose.Below(255)) : 0;
  d.media = choose.Below(16) == 0 ? 256 : choose.Byte();
  d.protect = choose.Below(3);
  const bool unnamed = length == 0 && choose.Below(2);
  const int index =
      d88_add_disk(scene.image, unnamed ? nullptr : d.name, d.media, d.protect);
  const bool ok = index >= 0;
  if (ok) Check(index == scene.disks);
  // Behind a size field below 688 the saved image's list would not reach
  // the disk added.
  if (!scene.appendable)
    Check(!ok && d88_error(scene.image) == D88_ERR_ARGUMENT);
  if (length <= 16 && d.media < 256 && scene.disks < D88_MAX_DISKS &&
      scene.appendable && scene.lastEnd <= scene.before.size() &&
      (scene.disks == 0 || scene.lastEnd > 0))
    Check(ok || d88_error(scene.image) == D88_ERR_MEMORY);
  return ok;
}

void CheckAddDisk(const Scene& scene, const Bytes& after, d88_image* saved) {
  const NewDisk& d = newDisk;
  uint8_t header[D88_DISK_HEADER_SIZE] = {};
  std::memcpy(header, d.name, std::strlen(d.name));
  header[0x1A] = d.protect != 0 ? 0x10 : 0;
  header[0x1B] = static_cast<uint8_t>(d.media);
  header[0x1C] = D88_DISK_HEADER_SIZE & 0xFF;
  header[0x1D] = D88_DISK_HEADER_SIZE >> 8;
  Check(after.size() == scene.lastEnd + D88_DISK_HEADER_SIZE);
  Check(
      Same(after, 0, scene.before.data(), static_cast<size_t>(scene.lastEnd)));
  Check(Same(after, scene.lastEnd, header, D88_DISK_HEADER_SIZE));
  Check(d88_disk_count(saved) == scene.disks + 1 &&
        Canonical(saved, scene.disks));
}

bool ApplyAddRawDisk(const Scene& scene, Choices& choose) {
  // No geometry is this small.
  const size_t raw = static_cast<size_t>(choose.Below(4096));
  const bool none = raw == 0 && choose.Below(2);
  const bool ok =
      d88_add_raw_disk(scene.image, none ? nullptr : scene.bytes,
                       raw <= scene.size ? raw : scene.size, nullptr) >= 0;
  Check(!ok && d88_error(scene.image) == D88_ERR_ARGUMENT);
  return ok;
}

// Never called: ApplyAddRawDisk holds that the call fails.
void CheckAddRawDisk(const Scene&, const Bytes&, d88_image*) {}

}  // namespace

const Edit SetDiskInfo = {"d88_set_disk_info", false, ApplySetDiskInfo,
                          CheckSetDiskInfo};
const Edit RemoveDisk = {"d88_remove_disk", false, ApplyRemoveDisk,
                         CheckRemoveDisk};
const Edit CopyDisk = {"d88_copy_disk", false, ApplyCopyDisk, CheckCopyDisk};
const Edit AddDisk = {"d88_add_disk", false, ApplyAddDisk, CheckAddDisk};
const Edit AddRawDisk = {"d88_add_raw_disk", false, ApplyAddRawDisk,
                         CheckAddRawDisk};

}  // namespace fuzz
