// Writing one disk in the canonical layout: its 688-byte header, then its
// tracks in order, each track's records back to back.
#ifndef D88_DISK_BUILDER_H_
#define D88_DISK_BUILDER_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "d88/d88_format.h"
#include "d88/track_record.h"

namespace d88 {

// Builds a disk's bytes in a growing block of malloc. Tracks are begun in
// rising order; a track given no record stays absent.
class DiskBuilder {
 public:
  // A disk whose header starts with the first WriteProtectOffset + 2 bytes
  // of `header` (name, reserved bytes, write protection, media).
  explicit DiskBuilder(const uint8_t* header);
  ~DiskBuilder() { std::free(bytes); }
  DiskBuilder(const DiskBuilder&) = delete;
  DiskBuilder& operator=(const DiskBuilder&) = delete;

  // Makes room for `bytes` in all at once, where the disk's size is known
  // beforehand: no growth step copies it then. A hint; no failure.
  void Reserve(size_t bytes);
  // Track `track` starts at the current end.
  void BeginTrack(int32_t track);
  // Appends `size` bytes to the current track (a record's header or data).
  void Append(const uint8_t* data, size_t size);
  // Appends `record`'s header (EncodeRecord) and `record.length` bytes of
  // `data` (which may be nullptr for a length of 0).
  void AppendRecord(const TrackRecord& record, const uint8_t* data);
  // Appends `size` bytes and returns where they go, for the caller to fill;
  // nullptr once the builder has failed.
  uint8_t* Extend(size_t size);
  // Why the builder failed: none yet, memory, a disk past a size field's
  // 2 GiB, or bytes to copy that a source lacked (Fail).
  enum class Trouble : uint8_t { None, Memory, TooLarge, Missing };
  bool Ok() const { return trouble == Trouble::None; }
  Trouble Why() const { return trouble; }
  // Fails the builder for `why`, where the caller could not have its bytes.
  void Fail(Trouble why) {
    if (trouble == Trouble::None) trouble = why;
  }

  // Writes the size field and the track table and hands over the block
  // (the caller frees it), its size in `size`; nullptr when a step failed.
  uint8_t* TakeDisk(int64_t* size);

 private:
  void NoteTrack();

  uint8_t* bytes = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  Trouble trouble = Trouble::None;
  int32_t track = -1;     // the track being written, or -1
  size_t trackStart = 0;  // where it starts in the disk
};

}  // namespace d88

#endif  // D88_DISK_BUILDER_H_
