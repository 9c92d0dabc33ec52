// A check of a whole image: what in its headers and records a program
// reading it should know of, as a list of findings.
#ifndef D88_IMAGE_CHECK_H_
#define D88_IMAGE_CHECK_H_

#include <cstdint>

#include "d88/d88_image.h"

namespace d88 {

// The values are those of the C interface's enum d88_finding_kind.
enum class FindingKind : int32_t {
  DiskPastFileEnd = 1,  // the disk's size field passes the file's end
  TrackOutsideDisk,     // a track offset lies outside its disk's data
  TrackOutOfOrder,      // a track starts before the one it follows
  CountsDisagree,       // a track's records give other sector counts, a
                        // count of 0 behind the first included
  CountPastDisk,        // a track's count runs past the disk's end
  LengthNotNominal,     // a data length other than 128 << N
  StatusFailed,         // a status other than 0x00 and 0x10
  DeletedMark,          // a record marked as deleted data
  DuplicateId,          // a duplicate: an ID again on a track, other data
  MediaMismatch,        // a media byte that does not fit the tracks
  SizeNotADisk,         // a size field below 688 or of 2 GiB and more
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

// Checks every disk, track and record of the image open in `image`, in file
// order, calling `visit` with `context` for each finding. Returns how many
// there are. Leaves no disk selected.
int32_t CheckImage(D88Image& image, CheckFindingVisitor visit, void* context);
// The same, writing at most `max` findings into `findings`.
int32_t CheckImage(D88Image& image, CheckFinding* findings, int32_t max);

// A short English description of `kind`; "" for none of them.
const char* FindingText(FindingKind kind);

}  // namespace d88

#endif  // D88_IMAGE_CHECK_H_
