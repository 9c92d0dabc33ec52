// The C interface of d88_fs.h: each call checks its arguments, calls the
// file system's core and leaves the result on the image.
#include <cstring>
#include <new>

#include "d88/c_handle.h"
#include "d88/d88_fs.h"
#include "fs/file_system.h"

// Wraps the file system core in a C handle, which pairs the core's object with the image it was
// opened on. Calls on an open handle begin with Start on that image and end by leaving their
// result there with Leave, so the caller reads errors from the image, not from the handle. The
// image is only pointed to, so it must stay open while the handle is in use.
struct d88_fs {
  fs::FileSystem rep;
  d88_image* image = nullptr;
};

// The table's rows are d88_fs.h's enum, value for value.
namespace {
enum class RowOf : int {
  // Taking up 0 here makes the first row of findings.def count as 1.
  None = 0,
#define D88_FS_FINDING(cName, text) cName##_ROW,
#include "fs/findings.def"
#undef D88_FS_FINDING
};
}  // namespace
// Expands to one check per row, so a row added or moved in findings.def without the same change to
// the enum stops the build.
#define D88_FS_FINDING(cName, text)                            \
  static_assert(static_cast<int>(RowOf::cName##_ROW) == cName, \
                #cName " is its row of findings.def");
#include "fs/findings.def"
#undef D88_FS_FINDING

using d88::Error;
using d88::Leave;
using d88::Start;

extern "C" {

d88_fs* d88_fs_open(d88_image* image, int disk, int kind) {
  d88::Core* core = Start(image);
  if (core == nullptr) return nullptr;
  // The check takes D88_FS_AUTO as the lowest kind and D88_FS_FBASIC as the highest; a kind added
  // behind it needs this bound moved.
  if (kind < D88_FS_AUTO || kind > D88_FS_FBASIC) {
    Leave(image, Error::Argument);
    return nullptr;
  }
  d88_fs* handle = d88::NewHandle<d88_fs>();
  if (handle == nullptr) {
    Leave(image, Error::Memory);
    return nullptr;
  }
  handle->image = image;
  const Error opened = handle->rep.Open(*core, disk, kind);
  core->Begin();
  // A failed open frees the handle, so the caller gets either an opened file system or null with
  // the error on the image.
  if (!Leave(image, opened)) {
    d88::FreeHandle(handle);
    return nullptr;
  }
  return handle;
}

int d88_fs_kind(const d88_fs* fs) { return fs != nullptr ? fs->rep.Kind() : 0; }

const char* d88_fs_kind_name(int kind) {
  switch (kind) {
    case D88_FS_N88:
      return "n88";
    case D88_FS_HUBASIC:
      return "hubasic";
    case D88_FS_FAT12:
      return "fat12";
    case D88_FS_CPM:
      return "cpm";
    case D88_FS_FBASIC:
      return "fbasic";
  }
  // D88_FS_AUTO and unknown values end up here, so the result is never null.
  return "";
}

void d88_fs_close(d88_fs* fs) { d88::FreeHandle(fs); }

int d88_fs_count(d88_fs* fs) {
  // Without a handle there is no image to leave an error on, so the return value is all the caller
  // gets.
  if (fs == nullptr) return 0;
  Start(fs->image);
  Leave(fs->image, Error::Ok);
  return fs->rep.Count();
}

int d88_fs_get_entry(d88_fs* fs, int i, d88_fs_entry* out) {
  if (fs == nullptr) return 0;
  Start(fs->image);
  if (out == nullptr || i < 0 || i >= fs->rep.Count())
    return Leave(fs->image, Error::Argument);
  *out = fs->rep.Entry(i);
  return Leave(fs->image, Error::Ok);
}

int d88_fs_find(d88_fs* fs, const char* path) {
  if (fs == nullptr) return -1;
  Start(fs->image);
  if (path == nullptr) {
    Leave(fs->image, Error::Argument);
    return -1;
  }
  const int32_t found = fs->rep.Find(path);
  Leave(fs->image, found >= 0 ? Error::Ok : Error::NoFile);
  return found;
}

size_t d88_fs_read(d88_fs* fs, int i, void* dest, size_t max) {
  if (fs == nullptr) return 0;
  d88::Core* core = Start(fs->image);
  // Starts with -1 in every field and is set on the early return too, so that a refused call does
  // not leave an earlier read's report behind.
  d88_report report = {-1, -1, -1, -1};
  // A null `dest` is accepted when `max` is 0.
  if (dest == nullptr && max > 0) {
    core->SetLastReport(report);
    Leave(fs->image, Error::Argument);
    return 0;
  }
  size_t size = 0;
  const Error read =
      fs->rep.Read(i, static_cast<uint8_t*>(dest), max, &size, &report);
  core->Begin();
  core->SetLastReport(report);
  Leave(fs->image, read);
  // The size is returned whether or not the read succeeded; only the error on the image tells the
  // two apart.
  return size;
}

int d88_fs_check(d88_fs* fs, d88_fs_finding* out, int max) {
  if (fs == nullptr) return -1;
  Start(fs->image);
  if (!d88::Room(out, max)) {
    Leave(fs->image, Error::Argument);
    return -1;
  }
  const d88::Array<d88_fs_finding>& findings = fs->rep.Findings();
  const int count = findings.Count();
  // Copies no more than `max` findings but returns the full count: with 10 findings and room for
  // 4, four are copied and 10 comes back, so the caller can tell that some are left.
  for (int i = 0; i < count && i < max; ++i) out[i] = findings[i];
  Leave(fs->image, Error::Ok);
  return count;
}

const char* d88_fs_finding_text(int kind) {
  // The rows in order, from 1, as the enum counts them.
  static const char* const texts[] = {
#define D88_FS_FINDING(cName, text) text,
#include "fs/findings.def"
#undef D88_FS_FINDING
  };
  constexpr int count = static_cast<int>(sizeof texts / sizeof texts[0]);
  // Kind 1 is texts[0]; 0, negative values and those past the last row give "".
  return kind >= 1 && kind <= count ? texts[kind - 1] : "";
}

}  // extern "C"
