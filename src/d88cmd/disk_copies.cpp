// d88 split and d88 join: disks copied as stored (d88_copy_disk) into new
// images, each saved as d88_save writes.
#include <string>
#include <vector>

#include "d88cmd/commands.h"
#include "d88cmd/image_files.h"
#include "d88cmd/report.h"

namespace d88cmd {

namespace {

constexpr int MaxDisks = D88_MAX_DISKS;

// Appends disk `disk` of `src` (the file `path`) to `dest`; false, having
// said why, when it cannot be copied.
bool CopyDisk(d88_image* dest, d88_image* src, int disk, const char* path) {
  if (d88_copy_disk(dest, src, disk) >= 0) return true;
  d88_disk_info info = {};
  if (d88_error(dest) == D88_ERR_ARGUMENT && d88_get_disk(src, disk, &info) &&
      info.size < D88_DISK_HEADER_SIZE)
    Complain(path,
             "disk %d: cannot copy: its size field, %u, is below a header's "
             "%d bytes: it holds no track",
             disk + 1, static_cast<unsigned>(info.size), D88_DISK_HEADER_SIZE);
  else
    Complain(path, "disk %d: cannot copy: %s", disk + 1, ErrorText(dest));
  return false;
}

}  // namespace

int RunSplit(const Invocation& invocation) {
  const char* path = invocation.operands[0];
  ImageHandle image = OpenImage(path);
  if (!image) return StatusFailed;
  const int disks = d88_disk_count(image.get());
  if (disks == 0) {
    Complain(path, "holds no disk");
    return StatusFailed;
  }
  // Each part keeps the image's own extension, as given (.D77 in, .D77
  // out); .d88 where it has none.
  const std::string stem = StemOf(path);
  const std::string given(path);
  const size_t length = ExtensionOf(given).size();
  const std::string extension =
      length > 0 ? given.substr(given.size() - length) : ".d88";
  std::vector<std::string> names;
  for (int disk = 0; disk < disks; ++disk)
    names.push_back(stem + "-" + std::to_string(disk + 1) + extension);
  // Every name is looked at before any file is written.
  bool taken = false;
  for (const std::string& name : names) {
    if (!invocation.force && NameTaken(name)) {
      Complain(name.c_str(), "already exists (--force replaces it)");
      taken = true;
    }
  }
  if (taken) return StatusFailed;
  int status = StatusOk;
  for (int disk = 0; disk < disks; ++disk) {
    ImageHandle one = NewImage(names[disk].c_str());
    if (!one || !CopyDisk(one.get(), image.get(), disk, path) ||
        !SaveImage(one.get(), names[disk].c_str()))
      status = StatusFailed;
  }
  if (TellMoreDisks(image.get(), path, "are not split")) status = StatusFailed;
  const int read = ReadStatus(image.get(), path);
  return read > status ? read : status;
}

int RunJoin(const Invocation& invocation) {
  const char* out = invocation.operands[0];
  ImageHandle joined = NewImage(out);
  if (!joined) return StatusFailed;
  int total = 0;
  for (size_t i = 1; i < invocation.operands.size(); ++i) {
    const char* path = invocation.operands[i];
    ImageHandle image = OpenImage(path);
    if (!image) return StatusFailed;
    if (TellMoreDisks(image.get(), path, "would be dropped: not joined"))
      return StatusFailed;
    const int disks = d88_disk_count(image.get());
    if (total + disks > MaxDisks) {
      Complain(out, "not written: the images hold more than %d disks",
               MaxDisks);
      return StatusFailed;
    }
    for (int disk = 0; disk < disks; ++disk)
      if (!CopyDisk(joined.get(), image.get(), disk, path)) return StatusFailed;
    if (ReadStatus(image.get(), path) != StatusOk) return StatusFailed;
    total += disks;
  }
  return SaveImage(joined.get(), out) ? StatusOk : StatusFailed;
}

}  // namespace d88cmd
