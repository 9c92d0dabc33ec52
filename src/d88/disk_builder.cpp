// The canonical layout of a disk.
#include "d88/disk_builder.h"

#include <cstdlib>
#include <cstring>

namespace d88 {

DiskBuilder::DiskBuilder(const uint8_t* header) {
  uint8_t* start = Extend(DiskHeaderSize);
  if (start == nullptr) return;
  std::memset(start, 0, DiskHeaderSize);
  // The size field and track table stay zero until TakeDisk and NoteTrack fill them.
  std::memcpy(start, header, DiskSizeOffset);
}

// The returned pointer holds only until the next growth, since realloc may move the block. As
// `size` never passes MaxDiskSize, the subtraction below cannot wrap.
uint8_t* DiskBuilder::Extend(size_t more) {
  if (!Ok()) return nullptr;
  // No disk reaches a size field's 2 GiB.
  if (more > static_cast<size_t>(MaxDiskSize) - size) {
    Fail(Trouble::TooLarge);
    return nullptr;
  }
  if (size + more > capacity) {
    // Capacity doubles from 64 KiB: a first block asked to hold 70000 bytes gets 131072.
    size_t grown = capacity > 0 ? capacity * 2 : 64 * 1024;
    while (grown < size + more) grown *= 2;
    uint8_t* larger = static_cast<uint8_t*>(std::realloc(bytes, grown));
    if (larger == nullptr) {
      Fail(Trouble::Memory);
      return nullptr;
    }
    bytes = larger;
    capacity = grown;
  }
  uint8_t* place = bytes + size;
  size += more;
  return place;
}

void DiskBuilder::Reserve(size_t bytes) {
  if (!Ok() || bytes <= capacity || bytes > static_cast<size_t>(MaxDiskSize))
    return;
  uint8_t* larger = static_cast<uint8_t*>(std::realloc(this->bytes, bytes));
  // The old block is still valid here, and Extend grows it on demand.
  if (larger == nullptr) return;
  this->bytes = larger;
  capacity = bytes;
}

void DiskBuilder::Append(const uint8_t* data, size_t count) {
  uint8_t* place = Extend(count);
  if (place != nullptr && count > 0) std::memcpy(place, data, count);
}

void DiskBuilder::AppendRecord(const TrackRecord& record, const uint8_t* data) {
  // Header and data are claimed together, so a failure leaves no header without its data.
  uint8_t* place = Extend(SectorHeaderSize + size_t{record.length});
  if (place == nullptr) return;
  EncodeRecord(record, place);
  if (record.length > 0)
    std::memcpy(place + SectorHeaderSize, data, record.length);
}

void DiskBuilder::NoteTrack() {
  if (track < 0 || !Ok()) return;
  // A track that gained no bytes gets offset 0, which marks it absent; a first track with records
  // gets 688.
  const uint32_t offset =
      size > trackStart ? static_cast<uint32_t>(trackStart) : 0;
  WriteLE32(bytes + TrackTableOffset + 4 * track, offset);
  track = -1;
}

void DiskBuilder::BeginTrack(int32_t next) {
  // Must come first: it still needs the previous track's number and start.
  NoteTrack();
  track = next;
  trackStart = size;
}

uint8_t* DiskBuilder::TakeDisk(int64_t* out) {
  NoteTrack();
  if (!Ok()) return nullptr;
  WriteLE32(bytes + DiskSizeOffset, static_cast<uint32_t>(size));
  uint8_t* done = bytes;
  *out = static_cast<int64_t>(size);
  // The caller owns the block now, so the destructor must not free it.
  bytes = nullptr;
  size = capacity = 0;
  return done;
}

}  // namespace d88
