// libFuzzer target: the file systems of d88_fs.h over any bytes.
//
// Opens every disk of the image as each kind and as whichever it holds,
// lists every entry and reads every file, holding the promises of the
// interface: a state and a type for every entry, its directory an entry
// before it, its sectors at fault on tracks of the disk, a read that gives
// the entry's size and never more bytes than asked (the rest of the buffer
// untouched), a failed call that says why, and a check that counts what it
// writes. Memory read outside what the disk holds, or a walk that does not
// end, is the sanitizers' and libFuzzer's to catch.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "d88/d88.h"
#include "d88/d88_fs.h"

namespace {

// The most bytes read of one file: a FAT12 byte count may say 4 GiB.
constexpr size_t MaxRead = 1 << 21;
constexpr uint8_t Guard = 0xA5;

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

void CheckEntries(d88_image* image, d88_fs* fs, uint8_t* buffer) {
  const int count = d88_fs_count(fs);
  Expect(count >= 0, "a count of entries");
  for (int i = 0; i < count; ++i) {
    d88_fs_entry entry;
    Expect(d88_fs_get_entry(fs, i, &entry) == 1, "every entry is there");
    Expect(entry.state >= D88_FS_COMPLETE && entry.state <= D88_FS_BROKEN,
           "a state for every entry");
    Expect(entry.type >= D88_FS_DATA && entry.type <= D88_FS_DIRECTORY,
           "a type for every entry");
    Expect(entry.parent >= -1 && entry.parent < i, "a directory before it");
    if (entry.parent >= 0) {
      d88_fs_entry parent;
      d88_fs_get_entry(fs, entry.parent, &parent);
      Expect(parent.type == D88_FS_DIRECTORY, "its directory is one");
    }
    Expect(entry.bad_count >= 0, "a count of sectors at fault");
    if (entry.state == D88_FS_FAILED || entry.state == D88_FS_TWICE)
      Expect(entry.bad_count > 0, "a failed or doubled file names a sector");
    if (entry.state == D88_FS_COMPLETE)
      Expect(entry.bad_count == 0, "a complete file names none");
    for (int b = 0; b < entry.bad_count && b < D88_FS_BAD_SECTORS; ++b)
      Expect(entry.bad[b].track >= 0 && entry.bad[b].track < D88_MAX_TRACKS,
             "a sector at fault on a track of the disk");
    Expect(std::memchr(entry.name, '\0', sizeof entry.name) != nullptr &&
               std::memchr(entry.extension, '\0', sizeof entry.extension) !=
                   nullptr,
           "names end inside their fields");
    if (entry.type == D88_FS_DIRECTORY) {
      Expect(d88_fs_read(fs, i, buffer, MaxRead) == 0 &&
                 d88_error(image) == D88_ERR_ARGUMENT,
             "a directory is not read");
      continue;
    }
    Expect(d88_fs_read(fs, i, nullptr, 0) == entry.size, "a size query");
    const size_t want = entry.size < MaxRead ? entry.size : MaxRead;
    buffer[want] = Guard;
    Expect(d88_fs_read(fs, i, buffer, want) == entry.size,
           "a read gives the entry's size");
    Expect(buffer[want] == Guard, "a read places no more than asked");
    const int error = d88_error(image);
    Expect(error == D88_OK || error == D88_ERR_NO_SECTOR ||
               error == D88_ERR_TRUNCATED,
           "a read succeeds or says why not");
    Expect(entry.state != D88_FS_COMPLETE || error == D88_OK ||
               d88_truncated(image),
           "a complete file reads whole but from a cut file");
  }
  const int findings = d88_fs_check(fs, nullptr, 0);
  Expect(findings >= 0, "a count of findings");
  if (findings > 0) {
    d88_fs_finding* all = static_cast<d88_fs_finding*>(
        std::malloc(sizeof(d88_fs_finding) * static_cast<size_t>(findings)));
    if (all == nullptr) return;
    Expect(d88_fs_check(fs, all, findings) == findings, "the same count");
    for (int f = 0; f < findings; ++f) {
      Expect(d88_fs_finding_text(all[f].kind)[0] != '\0', "a known finding");
      Expect(all[f].entry >= -1 && all[f].entry < count, "an entry or none");
    }
    std::free(all);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  d88_image* image = d88_open_memory(data, size);
  if (image == nullptr) return 0;
  static uint8_t* buffer = static_cast<uint8_t*>(std::malloc(MaxRead + 1));
  if (buffer == nullptr) return 0;
  const int disks = d88_disk_count(image);
  for (int disk = 0; disk < disks && disk < 4; ++disk) {
    for (int kind = D88_FS_AUTO; kind <= D88_FS_FBASIC; ++kind) {
      d88_fs* fs = d88_fs_open(image, disk, kind);
      if (fs == nullptr) {
        const int error = d88_error(image);
        Expect(error == D88_ERR_NO_FS || error == D88_ERR_MEMORY ||
                   error == D88_ERR_IO,
               "a file system found or said why not");
        continue;
      }
      Expect(kind == D88_FS_AUTO || d88_fs_kind(fs) == kind,
             "the kind asked for");
      CheckEntries(image, fs, buffer);
      d88_fs_close(fs);
    }
  }
  d88_close(image);
  return 0;
}
