// The parts of the C interface's fuzz target: the checks they share, and
// the table of edits that the target runs on an image, one row an edit.
#ifndef FUZZ_D88_C_FUZZ_H_
#define FUZZ_D88_C_FUZZ_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "d88/d88.h"

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// The edit whose promises are being held, said when one breaks; nullptr
// outside the edits.
extern const char* editing;

// Stops the run with a trap, which libFuzzer takes for a crash, where a
// promise does not hold.
void Check(bool promise);

// Room for one call's results, shared by the checks one after another.
extern uint8_t data[65536];
extern d88_record records[512];

// The edits' choices: the input's bytes from its end backwards, round again
// when they run out, so that a mutation near the end steers the edits and
// the image's first bytes stay what they were.
class Choices {
 public:
  Choices(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  uint8_t Byte() {
    if (size_ == 0) return 0;
    at_ = (at_ == 0 ? size_ : at_) - 1;
    return bytes_[at_];
  }
  unsigned Word() { return Byte() | unsigned{Byte()} << 8; }
  // 0 to `n` - 1.
  int Below(int n) { return n > 0 ? static_cast<int>(Word() % n) : 0; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

// Data to write: `want` bytes of the input (`bytes`, `size`) where it has
// as many, else `pattern`, filled anew by each call that returns it.
const uint8_t* DataOf(const uint8_t* bytes, size_t size, size_t want,
                      Choices& choose);
extern uint8_t pattern[65536];

// A disk of the image, now and then one past the last.
int PickDisk(d88_image* image, Choices& choose);

// The reads any image must pass, on `bytes` opened from memory: no record
// outside its disk's data, each disk behind the one before, the same bytes
// whichever call reads them, an error for every failed call.
void CheckReads(const uint8_t* bytes, size_t size);

// The image's bytes into `out`, which keeps its room from one input to the
// next: the saves of large images are then no fresh allocations.
void Save(d88_image* image, Bytes& out);

// Whether `a` holds the `size` bytes of `b` at `at`.
bool Same(const Bytes& a, size_t at, const uint8_t* b, size_t size);

// Whether disk `disk` is in the canonical layout: a 688-byte header, then
// its present tracks in order, each walk ending on its last record's count
// where the next track starts, the last where the disk ends.
bool Canonical(d88_image* image, int disk);

// The disk of `before` at `offset`, `size` bytes, was edited into `after`:
// the bytes around it are as they were.
void CheckAround(const Bytes& before, const Bytes& after, uint64_t offset,
                 uint64_t size);

// Every record of a disk's tracks as a walk found them, and their data.
struct Listed {
  d88_record record;
  size_t at, length;  // its data in `data`
};
struct DiskListing {
  std::vector<Listed> records;  // track by track
  size_t first[165];            // where track t's start in `records`
  Bytes data;
};
void ListDisk(d88_image* image, int disk, DiskListing& out);

// A disk written anew keeps each track's records as the walk found them,
// in order, with their fields and data, on every track but `skip`: they
// lead its walk now (which may run on behind them, as it may have
// before). A record whose data ran past its disk's end keeps what a read
// gave of it, its length field that or as it was.
void CheckKept(d88_image* image, int disk, const DiskListing& before, int skip);

// What an edit starts from, as it stood before the edit.
struct Scene {
  d88_image* image;      // the image edited
  d88_image* original;   // the input opened, never edited
  const uint8_t* bytes;  // the input
  size_t size;
  const Bytes& before;         // what `image` saves
  const DiskListing& listing;  // the records of `disk`, where known
  int disks = 0;               // its disk count
  int disk = 0;        // the disk picked: one of them, or one past the last
  bool known = false;  // whether `disk` is one of them
  d88_disk_info info = {};  // its fields where known, else zeros
  bool canonical = false;   // whether it is in the canonical layout
  // Whether a disk in front of it, of a size below 688, has a header that
  // reaches into it.
  bool overlapped = false;
  uint64_t lastEnd = 0;  // where the last disk ends by its size field
  // Whether a disk can go behind the last one: none, or one whose size
  // field is 688 or more (the list would end in front of one behind less).
  bool appendable = true;
};

// One edit of the table.
struct Edit {
  const char* name;  // the call it makes
  // Whether the call writes the scene's disk anew. Where the disk is
  // overlapped that may change the size field of the disk in front, and so
  // the disks behind: only the bytes around it are held then, not `check`.
  bool writesDiskAnew;
  // Makes the call on `scene.image`, its arguments chosen from the input;
  // holds at once what those arguments promise of its result, and returns
  // whether it succeeded.
  bool (*apply)(const Scene& scene, Choices& choose);
  // Holds the edit's promises once it succeeded: `after` is what the image
  // saves now, `saved` those bytes opened again.
  void (*check)(const Scene& scene, const Bytes& after, d88_image* saved);
};

// The edits of a disk's tracks (d88_c_fuzz_track_edits.cpp).
extern const Edit WriteSector, SetTrack, FormatDisk;
// The edits of the image's disks (d88_c_fuzz_disk_edits.cpp).
extern const Edit SetDiskInfo, RemoveDisk, CopyDisk, AddDisk, AddRawDisk;
// The writes of a disk builder (d88_c_fuzz_patch_edits.cpp).
extern const Edit WriteRecord, FormatTrack;

}  // namespace fuzz

#endif  // FUZZ_D88_C_FUZZ_H_
