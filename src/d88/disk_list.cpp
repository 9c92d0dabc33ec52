// The disks the library lists, over the reader's scan: where the list ends,
// whether the file opened is a D88 image at all, and the zero bytes behind
// its last disk.
#include "d88/core.h"

namespace d88 {

namespace {

// The tail behind the last disk is read this much at a time.
constexpr int32_t ZeroStep = 16 * 1024;

bool AllZero(const uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// Whether a size field as stored makes a disk whose end lies behind its
// header: below 688 it lies inside it, of 2 GiB and more no file holds it.
bool HeldSize(uint32_t size) {
  return size >= static_cast<uint32_t>(DiskHeaderSize) && size <= MaxDiskSize;
}

}  // namespace

bool Core::HoldsImage() {
  uint8_t header[DiskHeaderSize];
  if (reader.ReadBytes(0, header, DiskHeaderSize) != DiskHeaderSize ||
      AllZero(header, DiskHeaderSize))
    return false;
  if (HeldSize(ReadLE32(header + DiskSizeOffset))) return true;
  // A raw image's sectors or a text give a size field of no disk; a D88's
  // tracks still lie where its table says, behind the header.
  const int64_t known = reader.ImageSize();
  const int64_t last = known >= 0 ? known - SectorHeaderSize : INT64_MAX;
  const int32_t headerSize = HeaderSizeOf(header);
  const int32_t tracks =
      headerSize == OldDiskHeaderSize ? OldMaxTracks : MaxTracks;
  for (int32_t t = 0; t < tracks; ++t) {
    const int64_t entry = ReadLE32(header + TrackTableOffset + 4 * t);
    if (entry != 0 && entry >= headerSize && entry <= last) return true;
  }
  return false;
}

void Core::CountDisks(bool opened) {
  diskCount = 0;
  moreDisks = false;
  if (opened) notAnImage = !HoldsImage();
  if (notAnImage) return;
  // From what the scan read of each header: no header is read again.
  const int32_t scanned = reader.DiskCount();
  bool ended = false;
  while (diskCount < scanned && !ended) {
    if (reader.ScannedZeros(diskCount)) return;
    // The scan's next disk would lie at this one's offset or inside its
    // header.
    const uint32_t size = static_cast<uint32_t>(reader.ScannedSize(diskCount));
    ++diskCount;
    ended = size < static_cast<uint32_t>(DiskHeaderSize);
  }
  moreDisks = !ended && diskCount == MaxDisks && reader.MoreDisks();
}

bool Core::TrailingZeros(int64_t* start, int64_t* length) {
  int64_t end = 0;
  if (diskCount > 0) {
    DiskInfo last;
    if (!reader.GetDisk(diskCount - 1, &last)) return false;
    const int64_t size = StoredSize(last);
    end = last.offset + (size < DiskHeaderSize ? DiskHeaderSize : size);
  }
  const int64_t known = reader.ImageSize();
  if (known < 0 || end >= known) return false;
  for (int64_t at = end; at < known;) {
    const int32_t step =
        known - at < ZeroStep ? static_cast<int32_t>(known - at) : ZeroStep;
    const uint8_t* bytes = reader.BytesAt(at, step);
    if (bytes == nullptr || !AllZero(bytes, step)) return false;
    at += step;
  }
  *start = end;
  *length = known - end;
  return true;
}

}  // namespace d88
