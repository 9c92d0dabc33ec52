// Whether the records of one walk over a track repeat a sector ID.
#ifndef D88_REPEAT_SET_H_
#define D88_REPEAT_SET_H_

#include <cstdint>

#include "d88/track_record.h"

namespace d88 {

// Whether the records of one walk, added as they come, repeat an ID:
// exactly where they share C, H and N (a set of the sector numbers seen),
// else by comparing IDs pairwise, up to MaxCompared records; past that it
// says they may, which only costs a track's reads the full search.
class RepeatSet {
 public:
  static constexpr int32_t MaxCompared = 64;

  void Add(const TrackRecord& record) {
    if (repeated) return;
    if (seen == MaxCompared) {
      repeated = true;
      return;
    }
    const uint32_t id = uint32_t{record.c} | uint32_t{record.h} << 8 |
                        uint32_t{record.r} << 16 | uint32_t{record.n} << 24;
    const uint64_t bit = uint64_t{1} << (record.r & 63);
    if (oneChn && seen > 0 && (id & 0xFF00FFFFu) != (ids[0] & 0xFF00FFFFu))
      oneChn = false;
    if (oneChn) {
      repeated = (numbers[record.r >> 6] & bit) != 0;
    } else {
      for (int32_t i = 0; i < seen && !repeated; ++i) repeated = ids[i] == id;
    }
    numbers[record.r >> 6] |= bit;
    ids[seen++] = id;
  }
  bool MayRepeat() const { return repeated; }

 private:
  uint32_t ids[MaxCompared];
  uint64_t numbers[4] = {};
  int32_t seen = 0;
  bool oneChn = true;
  bool repeated = false;
};

}  // namespace d88

#endif  // D88_REPEAT_SET_H_
