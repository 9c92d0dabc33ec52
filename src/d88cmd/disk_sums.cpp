// A disk's bytes as stored, from a copy of it alone in a new image, and its
// content, each hashed.
#include "d88cmd/disk_sums.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "archives/crc32.h"
#include "d88cmd/image_files.h"
#include "d88cmd/report.h"
#include "platform/file.h"
#include "platform/threads.h"

namespace d88cmd {

namespace {

void AddToSha1(const void* bytes, size_t size, void* context) {
  static_cast<platform::Sha1*>(context)->Add(bytes, size);
}

// The text of a sum that cannot be had, as Complain would give it after
// the file's name.
std::string Trouble(int disk, const char* what, const char* why) {
  char text[160];
  std::snprintf(text, sizeof text, "disk %d: %s%s%s", disk + 1, what,
                why != nullptr ? ": " : "", why != nullptr ? why : "");
  return text;
}

struct SumsOf {
  const uint8_t* bytes;
  size_t size;
  std::vector<DiskSums>* sums;
  std::vector<std::string>* troubles;  // one a task
  std::vector<uint8_t>* cut;           // one a task: it met the file's end
};

// Task 2d hashes disk d's bytes as stored, task 2d + 1 its content: the
// two halves of a disk's work, each on its own handle.
void SumTask(int32_t task, void* context) {
  const SumsOf& of = *static_cast<const SumsOf*>(context);
  const int disk = task / 2;
  DiskSums& sums = (*of.sums)[static_cast<size_t>(disk)];
  std::string& trouble = (*of.troubles)[static_cast<size_t>(task)];
  d88_image* image = d88_open_memory(of.bytes, of.size);
  if (image == nullptr) {
    trouble =
        Trouble(disk, "cannot read its bytes", d88_error_text(D88_ERR_MEMORY));
    return;
  }
  if (task % 2 == 1) {
    platform::Sha1 sha1;
    // A cut disk's content is what the file holds of it.
    const bool read = d88_disk_content(image, disk, AddToSha1, &sha1);
    if (!read && d88_error(image) == D88_ERR_TRUNCATED)
      (*of.cut)[static_cast<size_t>(task)] = 1;
    else if (!read)
      trouble = Trouble(disk, "cannot read its content",
                        d88_error_text(d88_error(image)));
    if (trouble.empty() && !sha1.Finish(sums.contentSha1))
      trouble = Trouble(disk, "the system cannot compute SHA-1", nullptr);
    d88_close(image);
    return;
  }
  // The disk's bytes from its offset to its offset plus its size field, as
  // a copy of it alone saves them, or to the file's end where that comes
  // first: refused for a size below a header's, as the copy is.
  d88_disk_info info = {};
  int refused = D88_OK;
  if (!d88_get_disk(image, disk, &info))
    refused = d88_error(image);
  else if (info.size < D88_DISK_HEADER_SIZE || info.offset > of.size)
    refused = D88_ERR_ARGUMENT;
  d88_close(image);
  if (refused == D88_ERR_ARGUMENT && info.size < D88_DISK_HEADER_SIZE) {
    char why[96];
    std::snprintf(why, sizeof why,
                  "its size field, %u, is below a header's %d bytes",
                  static_cast<unsigned>(info.size), D88_DISK_HEADER_SIZE);
    trouble = Trouble(disk, "cannot read its bytes", why);
    return;
  }
  if (refused != D88_OK) {
    trouble = Trouble(disk, "cannot read its bytes", d88_error_text(refused));
    return;
  }
  size_t length = info.size;
  if (of.size - info.offset < info.size) {
    length = static_cast<size_t>(of.size - info.offset);
    (*of.cut)[static_cast<size_t>(task)] = 1;
  }
  const uint8_t* stored = of.bytes + info.offset;
  platform::Sha1 sha1;
  sha1.Add(stored, length);
  if (!sha1.Finish(sums.sha1)) {
    trouble = Trouble(disk, "the system cannot compute SHA-1", nullptr);
    return;
  }
  sums.crc32 = archives::Crc32(0, stored, length);
}

}  // namespace

bool ReadImageBytes(const char* path, size_t limit,
                    std::vector<uint8_t>* bytes) {
  std::vector<platform::PathChar> native(std::strlen(path) + 1);
  if (!platform::PathFromUtf8(path, native.data(), native.size())) return false;
  int64_t size = 0;
  const platform::FileHandle file =
      platform::OpenForReading(native.data(), &size);
  if (file == platform::NoFile) return false;
  bool ok = size >= 0 && static_cast<uint64_t>(size) <= limit;
  if (ok) bytes->resize(static_cast<size_t>(size));
  size_t done = 0;
  while (ok && done < bytes->size()) {
    const size_t want = bytes->size() - done;
    const int32_t step =
        want > 0x40000000 ? 0x40000000 : static_cast<int32_t>(want);
    int32_t got = 0;
    ok = platform::ReadAt(file, static_cast<int64_t>(done),
                          bytes->data() + done, step, &got) &&
         got == step;
    done += static_cast<size_t>(got > 0 ? got : 0);
  }
  platform::CloseFile(file);
  return ok;
}

void SumDisks(const uint8_t* bytes, size_t size, int disks,
              std::vector<DiskSums>* sums) {
  const size_t count = static_cast<size_t>(disks > 0 ? disks : 0);
  sums->assign(count, DiskSums());
  std::vector<std::string> troubles(2 * count);
  std::vector<uint8_t> cut(2 * count, 0);
  SumsOf of = {bytes, size, sums, &troubles, &cut};
  platform::RunTasks(static_cast<int32_t>(2 * count),
                     platform::ProcessorCount(), SumTask, &of);
  // The bytes' trouble first, as SumDisk meets it first.
  for (size_t d = 0; d < count; ++d) {
    (*sums)[d].trouble =
        !troubles[2 * d].empty() ? troubles[2 * d] : troubles[2 * d + 1];
    (*sums)[d].cut = cut[2 * d] != 0 || cut[2 * d + 1] != 0;
  }
}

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
