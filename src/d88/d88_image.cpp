// Opening an image, the scan for its disks and the selection of one.
#include "d88/d88_image.h"

#include <algorithm>

namespace d88 {

D88Image::D88Image()
    : currentDisk(-1),
      diskCount(0),
      firstSector(1),
      lastSector(16),
      diskOffsets(),
      diskSize(0),
      diskOffset(-1),
      trackOffsets(),
      mediaType(-1),
      diskName() {}

void D88Image::Close() {
  truncated = false;
  moreDisks = false;
  trouble = ReadTrouble::None;
  stream.Close();
  fileSource.Close();
  diskCount = 0;
  currentDisk = -1;
  mediaType = -1;
}

bool D88Image::Open(const platform::PathChar* path) {
  Close();
  // With no path this stops after Close, so a null path leaves the reader with no image open and
  // still counts as success.
  if (path == nullptr) return true;
  // A selection belongs to the image it was made on; reading an earlier
  // image's track table against a new file would deliver wrong bytes.
  ResetSelection();
  if (!fileSource.Open(path)) return false;
  stream.Open(fileSource);
  ScanDisks();
  return true;
}

bool D88Image::Open(platform::ByteSource& source) {
  Close();
  ResetSelection();
  stream.Open(source);
  ScanDisks();
  return true;
}

void D88Image::ScanDisks() {
  uint8_t header[DiskHeaderSize];
  int64_t position = 0;
  // Size fields step on as stored, unsigned: the scan only goes forward.
  while (diskCount < MaxDisks) {
    // The start is stored before the header is known to be readable. If the read then fails,
    // diskCount is not raised and the slot stays outside the counted disks.
    diskOffsets[diskCount] = position;
    if (!stream.Seek(position, DiskHeaderSize) ||
        stream.Read(header, DiskHeaderSize) != DiskHeaderSize)
      break;
    diskSizes[diskCount] = ReadLE32(header + DiskSizeOffset);
    bool zero = true;
    for (int32_t i = 0; zero && i < DiskHeaderSize; ++i) zero = header[i] == 0;
    zeroHeaders[diskCount] = zero;
    // Two disks of 1000 bytes give starts 0 and 1000; the header read at 2000 comes back short and
    // ends the scan. A size of 0 leaves the position where it is, so the same header is listed
    // again until MaxDisks ends the loop.
    position += static_cast<uint32_t>(diskSizes[diskCount]);
    ++diskCount;
  }
  // The position has not moved past the last start when that disk's size is 0; looking there would
  // find its own header.
  if (diskCount < MaxDisks || position <= diskOffsets[MaxDisks - 1]) return;
  moreDisks = stream.Seek(position, DiskHeaderSize) &&
              stream.Read(header, DiskHeaderSize) == DiskHeaderSize &&
              ReadLE32(header + DiskSizeOffset) != 0;
}

// The range outlives Close, Open and disk changes, as none of them resets it.
void D88Image::SetSectorRange(int32_t first, int32_t last) {
  firstSector = first;
  lastSector = last;
}

void D88Image::ResetSelection() {
  diskEnd = 0;
  // A negative start makes TrackInsideDisk refuse every track, so the old track table can stay in
  // place uncleared.
  diskOffset = -1;
  currentDisk = -1;
  mediaType = -1;
  diskSize = 0;
  headerSize = 0;
  diskName[0] = '\0';
  // FindRecord may continue from this cursor when the track number matches, so one kept from
  // another disk would point into the wrong records.
  resume = RecordCursor();
}

bool D88Image::SelectDisk(int32_t index) {
  if (!stream.IsOpen()) return false;
  // Clearing comes before the index check and the header read, so a failure of either leaves
  // nothing selected.
  ResetSelection();
  if (index < 0 || index >= diskCount) return false;

  uint8_t header[DiskHeaderSize];
  if (!stream.Seek(diskOffsets[index], DiskHeaderSize) ||
      stream.Read(header, DiskHeaderSize) != DiskHeaderSize)
    return false;

  headerSize = HeaderSizeOf(header);
  const int32_t tracks =
      headerSize == OldDiskHeaderSize ? OldMaxTracks : MaxTracks;
  // The older header is 16 bytes shorter, which is four table entries. Bytes there already belong
  // to the records' space, so those entries are set to 0.
  for (int32_t t = 0; t < MaxTracks; ++t)
    trackOffsets[t] =
        t < tracks ? ReadLE32(header + TrackTableOffset + 4 * t) : 0;
  mediaType = header[MediaTypeOffset];
  diskSize = ReadLE32(header + DiskSizeOffset);
  ReadDiskName(header, diskName);
  diskOffset = diskOffsets[index];
  // A size field that reads as negative gives an empty disk, in which no record header fits.
  diskEnd = diskOffset + (diskSize > 0 ? diskSize : 0);
  currentDisk = index;

  // Each track is expected to end where the next one of the disk starts, or
  // at the disk's end: the offsets in order, each track's end the next
  // larger one.
  int32_t sorted[MaxTracks];
  int32_t present = 0;
  // TrackInsideDisk relies on diskOffset, headerSize and diskSize, so they must be set before this
  // loop.
  for (int32_t t = 0; t < MaxTracks; ++t)
    if (TrackInsideDisk(t)) sorted[present++] = trackOffsets[t];
  std::sort(sorted, sorted + present);
  for (int32_t t = 0; t < MaxTracks; ++t) {
    repeats[t] = -1;
    trackEnds[t] = diskEnd;
    if (!TrackInsideDisk(t)) continue;
    // The search is for a strictly larger offset, so tracks sharing a start get the same end. With
    // offsets 700, 5000, 5000 and size 9000, the first ends at 5000 and both others at 9000,
    // counted from the disk's start.
    const int32_t* next =
        std::upper_bound(sorted, sorted + present, trackOffsets[t]);
    if (next != sorted + present) trackEnds[t] = diskOffset + *next;
  }
  return true;
}

bool D88Image::TrackInsideDisk(int32_t track) const {
  if (diskOffset < 0 || track < 0 || track >= MaxTracks) return false;
  const int32_t offset = trackOffsets[track];
  // An offset equal to the disk size passes, but a walk from there ends at once with DiskEnd.
  return offset != 0 && offset >= headerSize && offset <= diskSize;
}

bool D88Image::ReadDiskHeader(int32_t index, uint8_t* header) {
  return stream.IsOpen() && index >= 0 && index < diskCount &&
         stream.Seek(diskOffsets[index], DiskHeaderSize) &&
         stream.Read(header, DiskHeaderSize) == DiskHeaderSize;
}

bool D88Image::GetDisk(int32_t index, DiskInfo* info) {
  uint8_t header[DiskHeaderSize];
  if (!ReadDiskHeader(index, header)) return false;
  ReadDiskName(header, info->name);
  info->media = header[MediaTypeOffset];
  info->writeProtected = header[WriteProtectOffset] != 0;
  info->offset = diskOffsets[index];
  info->size = ReadLE32(header + DiskSizeOffset);
  info->headerSize = HeaderSizeOf(header);
  return true;
}

}  // namespace d88
