// The C interface over D88Image: opening and closing, errors, disks and
// their headers, flags and the check.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "d88/c_handle.h"
#include "d88/image_check.h"
#include "platform/file.h"

using d88::Begin;
using d88::Finish;
using d88::Room;
using d88::SelectTrack;

namespace {

// The longest path d88_open takes, in the system's characters.
constexpr size_t MaxPath = 4096;
// A program over the library lists and reads whole images: a file is read
// this much at a time rather than a track at a time.
constexpr int32_t FileReadAhead = 256 * 1024;

// The handle is made in two steps, storage first and then construction, so d88_close has to undo
// them in reverse: the destructor by hand, then std::free. A plain delete would not match the
// malloc.
d88_image* NewImage() {
  // malloc and placement new: the library needs the C library alone.
  void* place = std::malloc(sizeof(d88_image));
  return place != nullptr ? new (place) d88_image() : nullptr;
}

}  // namespace

extern "C" {

const char* d88_version(void) { return D88_VERSION_STRING; }

unsigned d88_version_number(void) { return D88_VERSION_NUMBER; }

// Reads the stored code without going through Begin or Finish, so asking for an error does not
// change it. A null handle has no place to keep a code and reads as an argument error.
int d88_error(const d88_image* image) {
  return image != nullptr ? image->error : D88_ERR_ARGUMENT;
}

// The answers are string literals: they stay valid for the whole run and must not be freed. A code
// without a case leaves the switch and still gets a text, never null.
const char* d88_error_text(int code) {
  switch (code) {
    case D88_OK:
      return "no error";
    case D88_ERR_ARGUMENT:
      return "invalid argument";
    case D88_ERR_NO_SECTOR:
      return "no such sector";
    case D88_ERR_IO:
      return "read error";
    case D88_ERR_TRUNCATED:
      return "the file ends inside what was read";
    case D88_ERR_MEMORY:
      return "out of memory";
    case D88_ERR_GEOMETRY:
      return "the disk does not have the layout asked for";
  }
  return "unknown error";
}

// A failed open leaves no handle to hold an error code, so the reason goes into errno instead. On
// success the caller owns the handle and gives it back with d88_close.
d88_image* d88_open(const char* path) {
  if (path == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  // The array below is on the stack, and this bounds it: 4096 characters of at most 2 bytes take 8
  // KiB.
  static_assert(sizeof(platform::PathChar) <= 2, "a path character is small");
  platform::PathChar native[MaxPath];
  if (!platform::PathFromUtf8(path, native, MaxPath)) {
    // The length is looked at only after the conversion has failed, to choose the reason: a path
    // of 4096 bytes or more is called too long, one of 4095 bytes is called invalid.
    errno = std::strlen(path) >= MaxPath ? ENAMETOOLONG : EINVAL;
    return nullptr;
  }
  d88_image* image = NewImage();
  if (image == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  if (!image->reader.Open(native)) {
    // Closing runs a destructor and std::free, which may change errno, so the reason for the
    // failed open is carried across it.
    const int why = errno;
    d88_close(image);
    errno = why;
    return nullptr;
  }
  image->reader.SetReadAhead(FileReadAhead);
  return image;
}

// Null bytes with size 0 pass as an empty image; null with a size above 0 is refused before
// anything is allocated.
d88_image* d88_open_memory(const void* bytes, size_t size) {
  if (bytes == nullptr && size > 0) {
    errno = EINVAL;
    return nullptr;
  }
  d88_image* image = NewImage();
  if (image == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  // The source is stored in the handle before the reader opens it, so that it lives as long as the
  // reader does. A local source would end with this call.
  image->memory = platform::MemorySource(static_cast<const uint8_t*>(bytes), size);
  image->reader.Open(image->memory);
  return image;
}

void d88_close(d88_image* image) {
  if (image == nullptr) return;
  image->~d88_image();
  std::free(image);
}

int d88_disk_count(const d88_image* image) {
  return Begin(image) ? image->reader.DiskCount() : 0;
}

int d88_more_disks(const d88_image* image) {
  return Begin(image) && image->reader.MoreDisks() ? 1 : 0;
}

// Null, negative and too high arguments are refused before the read: with 2 disks, 0 and 1 are
// taken and 2 is an argument error. The caller's struct is written only after the header has been
// read, so a failed call leaves it as it was.
int d88_get_disk(const d88_image* image, int disk, d88_disk_info* info) {
  if (!Begin(image)) return 0;
  d88::D88Image& reader = const_cast<d88_image*>(image)->reader;
  if (info == nullptr || disk < 0 || disk >= reader.DiskCount())
    return Finish(image, D88_ERR_ARGUMENT, 0);
  d88::DiskInfo found;
  // Reading a header moves only the stream's position, which every read
  // sets anew.
  if (!reader.GetDisk(disk, &found)) return Finish(image, D88_ERR_IO, 0);
  // The copy below takes its length from the caller's field, so a difference between the two name
  // fields has to stop the build.
  static_assert(sizeof info->name == sizeof found.name, "one name size");
  std::memcpy(info->name, found.name, sizeof info->name);
  info->media = found.media;
  info->write_protected = found.writeProtected ? 1 : 0;
  info->offset = static_cast<uint64_t>(found.offset);
  info->size = static_cast<uint32_t>(found.size);
  info->header_size = static_cast<uint32_t>(found.headerSize);
  return 1;
}

// The 688 in the parameter is not enforced by the language, which passes a plain pointer. Only
// null is caught here; the caller must bring the room.
int d88_disk_header(const d88_image* image, int disk, uint8_t header[688]) {
  if (!Begin(image)) return 0;
  d88::D88Image& reader = const_cast<d88_image*>(image)->reader;
  if (header == nullptr || disk < 0 || disk >= reader.DiskCount())
    return Finish(image, D88_ERR_ARGUMENT, 0);
  return reader.ReadDiskHeader(disk, header) ? 1 : Finish(image, D88_ERR_IO, 0);
}

// TrackOffset is given no disk, so SelectTrack has to accept the disk and the track first. The
// order within the condition matters.
uint32_t d88_track_offset(const d88_image* image, int disk, int track) {
  if (!Begin(image) || !SelectTrack(image, disk, track)) return 0;
  return static_cast<uint32_t>(image->reader.TrackOffset(track));
}

int d88_last_report(const d88_image* image, d88_report* report) {
  if (!Begin(image)) return 0;
  if (report == nullptr) return Finish(image, D88_ERR_ARGUMENT, 0);
  *report = image->report;
  return 1;
}

int d88_read_failed(const d88_image* image) {
  return Begin(image) && image->reader.ReadFailed() ? 1 : 0;
}

int d88_truncated(const d88_image* image) {
  return Begin(image) && image->reader.Truncated() ? 1 : 0;
}

// The callback returns nothing and so cannot stop the check: findings beyond the caller's room are
// dropped while the check goes on. The count comes from CheckImage, and is returned even when a
// read failed.
int d88_check(d88_image* image, d88_finding* findings, int max) {
  if (!Begin(image)) return 0;
  if (!Room(findings, max)) return Finish(image, D88_ERR_ARGUMENT, 0);
  struct Into {
    d88_finding* findings;
    int max;
  } into = {findings, max};
  const int count = d88::CheckImage(
      image->reader,
      [](const d88::CheckFinding& finding, int32_t index, void* context) {
        Into* to = static_cast<Into*>(context);
        // With max 2, the findings of index 0 and 1 are stored and index 2 is passed over, which
        // keeps the writes inside the array.
        if (index >= to->max) return;
        d88_finding& out = to->findings[index];
        out.kind = static_cast<int>(finding.kind);
        out.disk = finding.disk;
        out.track = finding.track;
        out.record = finding.record;
        out.offset = static_cast<uint64_t>(finding.offset);
        out.value = finding.value;
      },
      &into);
  // A cut file is what the findings tell of; a failed read is an error.
  const bool failed = image->reader.Trouble() == d88::ReadTrouble::Failed;
  // The trouble must be read into `failed` before this clears it, or a failed read would be
  // reported as success.
  image->reader.ClearTrouble();
  return Finish(image, failed ? D88_ERR_IO : D88_OK, count);
}

const char* d88_finding_text(int kind) {
  return d88::FindingText(static_cast<d88::FindingKind>(kind));
}

}  // extern "C"
