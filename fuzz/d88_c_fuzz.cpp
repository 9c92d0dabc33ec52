// libFuzzer target: the C interface over any bytes.
//
// Reads, from memory: every disk, every track's records, every record read
// three ways, a sector read and a run, a whole track, and the check,
// holding the interface's promises: no record outside its disk's data,
// each disk behind the one before, the same bytes whichever call reads
// them, an error for every failed call.
//
// Edits: the image saved as it was must be the input; then a few edits on
// it (opened from memory, or now and then from a file) picked by the
// input's own last bytes: a sector written, a track set from records made
// of input bytes, a disk formatted, renamed, removed, copied or added, a
// raw disk of a size no geometry has. Each is saved to memory and
// reopened, holding what it promises: a failed one changes nothing, the
// disks around an edited one keep their bytes, a track set walks as the
// walk's rules make of its records, a sector written reads back, and the
// saved image passes the reads above. Then the input is merged with itself
// and with its edited image, holding the report's promises.
//
// This file drives the run; the reads and the checks the edits share are
// in d88_c_fuzz_checks.cpp, and the edits are a table (d88_c_fuzz.h) whose
// rows, each a call made and then checked, are in d88_c_fuzz_track_edits.cpp
// and d88_c_fuzz_disk_edits.cpp.
#include "d88_c_fuzz.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "d88/d88.h"

namespace fuzz {
namespace {

// The bytes as a file of their own, in memory (memfd), opened by its path:
// nullptr where the system has no such file.
d88_image* OpenAsFile(const uint8_t* bytes, size_t size) {
  const int file = memfd_create("d88_c_fuzz", 0);
  if (file < 0) return nullptr;
  size_t done = 0;
  while (done < size) {
    const ssize_t put = write(file, bytes + done, size - done);
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", file);
  d88_image* image = done == size ? d88_open(path) : nullptr;
  close(file);
  return image;
}

// The edits, one of which each step picks.
const Edit* const Edits[] = {
    &WriteSector, &SetTrack, &FormatDisk, &SetDiskInfo, &RemoveDisk,
    &CopyDisk,    &AddDisk,  &AddRawDisk, &WriteRecord, &FormatTrack};
constexpr int EditCount = sizeof Edits / sizeof Edits[0];

// One edit on `image`, whose saved bytes are `before`: the call checked
// against the bytes saved behind it, which then become `before`.
void EditOnce(d88_image* image, d88_image* original, const uint8_t* bytes,
              size_t size, Choices& choose, Bytes& before) {
  const Edit& edit = *Edits[choose.Below(EditCount)];
  editing = edit.name;
  static DiskListing listing;
  Scene scene = {image, original, bytes, size, before, listing};
  scene.disks = d88_disk_count(image);
  scene.disk = PickDisk(image, choose);
  scene.known = d88_get_disk(image, scene.disk, &scene.info) == 1;
  scene.canonical = scene.known && Canonical(image, scene.disk);
  for (int other = 0; scene.known && other < scene.disk; ++other) {
    d88_disk_info earlier;
    Check(d88_get_disk(image, other, &earlier) == 1);
    scene.overlapped |=
        earlier.offset + D88_DISK_HEADER_SIZE > scene.info.offset;
  }
  if (scene.known) ListDisk(image, scene.disk, listing);
  if (scene.disks > 0) {
    d88_disk_info last;
    Check(d88_get_disk(image, scene.disks - 1, &last) == 1);
    scene.lastEnd = last.offset + last.size;
    scene.appendable = last.size >= D88_DISK_HEADER_SIZE;
  }

  const bool ok = edit.apply(scene, choose);
  Check(ok == (d88_error(image) == D88_OK));
  static Bytes after;
  Save(image, after);
  if (!ok) {
    // A failed call leaves the image as it was.
    Check(after == before);
    return;
  }
  // Where a header before the disk's reaches into it (a disk of a size
  // below 688), a disk written anew may change that one's size field and
  // so the disks behind it: only its bytes can be told.
  if (scene.overlapped && edit.writesDiskAnew) {
    CheckAround(before, after, scene.info.offset, scene.info.size);
    before.swap(after);
    return;
  }
  d88_image* saved = d88_open_memory(after.data(), after.size());
  Check(saved != nullptr);
  edit.check(scene, after, saved);
  d88_close(saved);
  before.swap(after);
}

// Merges the dumps and holds the report's promises: every sector it names
// lies on a disk and track of the image, its taken dump and good dumps are
// among those given and fit its verdict, the counts add up, and the merged
// image saves and reads as any image does. `same`: the dumps are one
// image, which merges with no sector mended or in conflict.
void CheckMerge(d88_image* a, d88_image* b, bool same) {
  d88_image* dumps[2] = {a, b};
  d88_merge_report* report = nullptr;
  d88_image* merged = d88_merge(dumps, 2, &report);
  if (merged == nullptr) {
    Check(report == nullptr && !same);
    // Another geometry, or a merged track of more records than a count
    // holds.
    Check(d88_error(a) == D88_ERR_GEOMETRY || d88_error(a) == D88_ERR_ARGUMENT);
    return;
  }
  Check(d88_disk_count(merged) == d88_disk_count(a));
  d88_merge_summary totals;
  Check(d88_merge_totals(report, &totals) == 1);
  Check(totals.mended + totals.conflicts + totals.bad ==
            d88_merge_count(report) &&
        d88_merge_count(report) <= totals.sectors);
  d88_merge_sector sector;
  for (int i = 0; d88_merge_entry(report, i, &sector); ++i) {
    Check(sector.disk >= 0 && sector.disk < d88_disk_count(a) &&
          sector.track >= 0 && sector.track < D88_MAX_TRACKS);
    Check(sector.taken >= 0 && sector.taken < 2 && (sector.good >> 2) == 0);
    switch (sector.what) {
      case D88_MERGE_MENDED:
        Check(!same && sector.taken == 1 && sector.good == 2);
        break;
      case D88_MERGE_CONFLICT:
        Check(!same && sector.good == 3);
        break;
      case D88_MERGE_BAD:
        Check(sector.good == 0);
        break;
      default:
        Check(false);
    }
  }
  Check(d88_merge_entry(report, -1, &sector) == 0);
  d88_merge_free(report);
  static Bytes saved;
  Save(merged, saved);
  d88_close(merged);
  CheckReads(saved.data(), saved.size());
}

void TestOneInput(const uint8_t* bytes, size_t size) {
  CheckReads(bytes, size);

  d88_image* image = d88_open_memory(bytes, size);
  Check(image != nullptr);
  // Saved unedited, it is the input; a short buffer takes nothing.
  static Bytes before;
  Save(image, before);
  Check(Same(before, 0, bytes, size) && before.size() == size);
  if (size > 1) {
    before[0] ^= 0xFF;
    Check(d88_save_memory(image, before.data(), size - 1) == size &&
          d88_error(image) == D88_ERR_ARGUMENT &&
          before[0] == (bytes[0] ^ 0xFF));
    before[0] = bytes[0];
  }
  Check(d88_save_memory(image, nullptr, 1) == 0 &&
        d88_error(image) == D88_ERR_ARGUMENT);

  d88_image* original = d88_open_memory(bytes, size);
  Check(original != nullptr);
  Choices choose(bytes, size);
  // Now and then the edits go to the image read from a file, whose bytes
  // the image reads in when it is first edited.
  if (choose.Below(4) == 0) {
    d88_image* file = OpenAsFile(bytes, size);
    if (file != nullptr) {
      d88_close(image);
      image = file;
      static Bytes again;
      Save(image, again);
      Check(again == before);
    }
  }
  const int edits = 1 + choose.Below(4);
  for (int i = 0; i < edits; ++i)
    EditOnce(image, original, bytes, size, choose, before);
  editing = nullptr;
  CheckReads(before.data(), before.size());
  // The input as two dumps of itself, and beside its edited image.
  CheckMerge(original, original, true);
  CheckMerge(original, image, false);
  d88_close(original);
  d88_close(image);
}

}  // namespace
}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::TestOneInput(bytes, size);
  return 0;
}
