// The step from one sector of a run to the next, as a run of sectors reads
// and writes them: numbers step by one from `first` to `last`, and after
// `last` the run goes on at `first` on the next track, head 0 to head 1 or
// head 1 to head 0 of the next cylinder.
#ifndef D88_SECTOR_RUN_H_
#define D88_SECTOR_RUN_H_

#include <cstdint>

namespace d88 {

// Moves (track, c, h, r) to the run's next sector. The values are those of
// a sector found, byte values, so no step overflows.
inline void NextInRun(int32_t first, int32_t last, int32_t* track, int32_t* c,
                      int32_t* h, int32_t* r) {
  if (*r != last) {
    ++*r;
    return;
  }
  ++*track;
  if (*h == 0) {
    *h = 1;
  } else {
    *h = 0;
    ++*c;
  }
  *r = first;
}

}  // namespace d88

#endif  // D88_SECTOR_RUN_H_
