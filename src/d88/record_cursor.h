// Where a walk over a track's records stands, and why it ended.
#ifndef D88_RECORD_CURSOR_H_
#define D88_RECORD_CURSOR_H_

#include <cstdint>

namespace d88 {

// Why a walk over a track's records ended.
enum class WalkEnd : uint8_t {
  None,       // it has not ended
  Counted,    // behind the record whose own count marks it the last
  CountZero,  // at a record whose count is 0, which is not listed
  DiskEnd,    // a header would not fit before the disk's end
  FileEnd,    // the file ended (or a read failed) inside a header
};

// Where a walk over a track's records stands: the next record's header and
// index. Walks do not disturb one another: each keeps its own position.
struct RecordCursor {
  int64_t position = 0;
  int32_t index = 0;
  int32_t track = -1;
  WalkEnd end = WalkEnd::None;
};

}  // namespace d88

#endif  // D88_RECORD_CURSOR_H_
