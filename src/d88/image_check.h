// A check of a whole image: what in its headers and records a program
// reading it should know of, as a list of findings.
#ifndef D88_IMAGE_CHECK_H_
#define D88_IMAGE_CHECK_H_

#include <cstdint>

#include "d88/d88_image.h"

namespace d88 {

// The values are those of the C interface's enum d88_finding_kind: each
// row of findings.def in turn, from 1.
enum class FindingKind : int32_t {
  None = 0,
#define D88_FINDING(name, cName, text) name,
#include "d88/findings.def"
#undef D88_FINDING
};

struct CheckFinding {
  FindingKind kind = FindingKind::DiskPastFileEnd;
  int32_t disk = -1;
  int32_t track = -1;
  int32_t record = -1;  // the record's index in its track
  int64_t offset = 0;   // the disk's, the track's or the record's start
  uint32_t value = 0;   // the size, offset, count, length, status or media
};

// Called for each finding, with its index among them.
using CheckFindingVisitor = void (*)(const CheckFinding& finding, int32_t index,
                                     void* context);

// Checks every track and record of the first `disks` disks of the image
// open in `image` (at most its DiskCount), in file order, calling `visit`
// with `context` for each finding. Returns how many there are. Leaves no
// disk selected.
int32_t CheckImage(D88Image& image, int32_t disks, CheckFindingVisitor visit,
                   void* context);
// The same over every disk of the reader's scan, writing at most `max`
// findings into `findings`.
int32_t CheckImage(D88Image& image, CheckFinding* findings, int32_t max);

// A short English description of `kind`; "" for none of them.
const char* FindingText(FindingKind kind);

}  // namespace d88

#endif  // D88_IMAGE_CHECK_H_
