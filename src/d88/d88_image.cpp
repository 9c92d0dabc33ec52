#include "d88/d88_image.h"

#include <cstring>
#include <limits>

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

void D88Image::CloseImage() {
  truncated = false;
  moreDisks = false;
  stream.Close();
  fileSource.Close();
  diskCount = 0;
  currentDisk = -1;
  mediaType = -1;
}

bool D88Image::Open(const PathChar* path) {
  CloseImage();
  if (path == nullptr) return true;
  // A selection belongs to the image it was made on; reading an earlier
  // image's track table against a new file would deliver wrong bytes.
  ResetSelection();
  if (!fileSource.Open(path)) return false;
  stream.Open(fileSource);
  ScanDisks();
  return true;
}

bool D88Image::Open(ByteSource& source) {
  CloseImage();
  ResetSelection();
  stream.Open(source);
  ScanDisks();
  return true;
}

void D88Image::ScanDisks() {
  uint8_t header[DiskHeaderSize];
  int64_t position = 0;
  while (diskCount < MaxDisks) {
    // Disk positions are kept as 32-bit offsets; a size field that leads
    // before the file or beyond them ends the scan like the end of the file.
    if (position < 0 || position > std::numeric_limits<int32_t>::max()) break;
    diskOffsets[diskCount] = static_cast<int32_t>(position);
    if (!stream.Seek(position, DiskHeaderSize) ||
        stream.Read(header, DiskHeaderSize) != DiskHeaderSize)
      break;
    diskSizes[diskCount] = ReadLE32(header + DiskSizeOffset);
    position += diskSizes[diskCount];
    ++diskCount;
  }
  if (diskCount < MaxDisks || position <= diskOffsets[MaxDisks - 1] ||
      position > std::numeric_limits<int32_t>::max())
    return;
  moreDisks = stream.Seek(position, DiskHeaderSize) &&
              stream.Read(header, DiskHeaderSize) == DiskHeaderSize &&
              ReadLE32(header + DiskSizeOffset) > 0;
}

void D88Image::SetSectorRange(int32_t first, int32_t last) {
  firstSector = first;
  lastSector = last;
}

void D88Image::ResetSelection() {
  diskEnd = 0;
  diskOffset = -1;
  currentDisk = -1;
  mediaType = -1;
  diskSize = 0;
  diskName[0] = '\0';
}

bool D88Image::SelectDisk(int32_t index) {
  if (!stream.IsOpen()) return false;
  ResetSelection();
  if (index < 0 || index >= diskCount) return false;

  uint8_t header[DiskHeaderSize];
  if (!stream.Seek(diskOffsets[index], DiskHeaderSize) ||
      stream.Read(header, DiskHeaderSize) != DiskHeaderSize)
    return false;

  for (int32_t t = 0; t < MaxTracks; ++t)
    trackOffsets[t] = ReadLE32(header + TrackTableOffset + 4 * t);
  mediaType = header[MediaTypeOffset];
  diskSize = ReadLE32(header + DiskSizeOffset);
  ReadDiskName(header, diskName);
  diskOffset = diskOffsets[index];
  diskEnd = int64_t{diskOffset} + (diskSize > 0 ? diskSize : 0);
  currentDisk = index;
  return true;
}

bool D88Image::SeekTrack(int32_t track) {
  if (!stream.IsOpen() || track < 0 || track >= MaxTracks) return false;
  const int32_t offset = trackOffsets[track];
  if (offset == 0 || offset > diskSize) return false;
  // The track is expected to end where the next track of the disk starts,
  // or at the disk's end: the stream reads that much for the walk at once.
  int32_t end = diskSize;
  for (const int32_t other : trackOffsets)
    if (other > offset && other < end) end = other;
  trackEnd = int64_t{diskOffset} + end;
  return stream.Seek(int64_t{diskOffset} + offset, int64_t{end} - offset);
}

const uint8_t* D88Image::NextSectorHeader() {
  // A track whose counts run past its disk ends there: what follows is the
  // next disk's header, not records.
  if (stream.Position() + SectorHeaderSize > diskEnd) return nullptr;
  const uint8_t* header = stream.Peek(SectorHeaderSize);
  if (header == nullptr) NoteShortRead();
  return header;
}

void D88Image::NoteShortRead() {
  // A failed read is reported as such; a walk that runs to the end of a
  // whole image (its records' counts lie) loses nothing.
  if (!stream.Failed() && stream.End() >= 0 &&
      int64_t{diskOffset} + diskSize > stream.End())
    truncated = true;
}

// Both record walks below take one whole header per step and only move
// forward from it, so a walk ends at the end of the file at the latest,
// whatever the counts and lengths of the records say.

int32_t D88Image::ReadSector(int32_t track, int32_t c, int32_t h, int32_t r,
                             int32_t n, uint8_t* dest, int32_t max) {
  report = SectorReport();
  return ReadOneSector(track, c, h, r, n, dest, max, &report);
}

int32_t D88Image::ReadOneSector(int32_t track, int32_t c, int32_t h, int32_t r,
                                int32_t n, uint8_t* dest, int32_t max,
                                SectorReport* found) {
  if (!SeekTrack(track)) return 0;
  for (int64_t i = 0;; ++i) {
    const uint8_t* header = NextSectorHeader();
    if (header == nullptr) return 0;
    const int32_t count = ReadLE16(header + SectorCountOffset);
    if (count == 0) return 0;
    const int32_t length = ReadLE16(header + DataLengthOffset);
    if (header[SectorCOffset] == c && header[SectorHOffset] == h &&
        header[SectorROffset] == r && header[SectorNOffset] == n) {
      const uint8_t status = header[SectorStatusOffset];
      const uint8_t id[4] = {header[SectorCOffset], header[SectorHOffset],
                             header[SectorROffset], header[SectorNOffset]};
      stream.Skip(SectorHeaderSize);
      int32_t want = length < max ? length : max;
      // Data that would run into the next disk is not this sector's.
      if (stream.Position() + want > diskEnd)
        want = static_cast<int32_t>(diskEnd - stream.Position());
      const int32_t got = stream.Read(dest, want);
      if (got < want) {
        NoteShortRead();
        return got;
      }
      if (status != StatusReadFine && status != StatusDeletedData &&
          !found->Failed()) {
        found->failedTrack = track;
        found->failedSector = r;
      }
      stream.Skip(length - got);
      if (!found->Duplicated() &&
          HasOtherCopy(id, length, dest, got, i, count)) {
        found->duplicateTrack = track;
        found->duplicateSector = r;
      }
      return got;
    }
    if (i == count - 1) return 0;
    stream.Skip(SectorHeaderSize + length);
  }
}

bool D88Image::HasOtherCopy(const uint8_t* id, int32_t length,
                            const uint8_t* delivered, int32_t got,
                            int64_t index, int32_t count) {
  // The walk goes on to the track's end, as the records' counts give it,
  // but never into the next track nor past the end of the file: what lies
  // behind the sector delivered is looked at, not needed, so its end is no
  // cut.
  for (int64_t i = index; i != count - 1; ++i) {
    if (stream.Position() + SectorHeaderSize > trackEnd ||
        stream.Position() + SectorHeaderSize > diskEnd)
      return false;
    const uint8_t* header = stream.Peek(SectorHeaderSize);
    if (header == nullptr) return false;
    count = ReadLE16(header + SectorCountOffset);
    if (count == 0) return false;
    const int32_t copyLength = ReadLE16(header + DataLengthOffset);
    if (std::memcmp(header + SectorCOffset, id, 4) == 0) {
      if (copyLength != length) return true;
      const uint8_t* copy = stream.Peek(SectorHeaderSize + got);
      if (copy != nullptr &&
          std::memcmp(copy + SectorHeaderSize, delivered, got) != 0)
        return true;
    }
    stream.Skip(SectorHeaderSize + copyLength);
  }
  return false;
}

int32_t D88Image::ReadSectors(int32_t track, int32_t c, int32_t h, int32_t r,
                              int32_t n, uint8_t* dest, int32_t total) {
  // No record has a negative size code; and from 24 on the nominal size
  // exceeds any 32-bit total, so one sector takes all that is left.
  report = SectorReport();
  if (n < 0) return 0;
  const int64_t nominal = n < 24 ? (int64_t{128} << n) : int64_t{total};
  int32_t done = 0;
  while (done < total) {
    const int32_t chunk =
        static_cast<int32_t>(nominal < total - done ? nominal : total - done);
    // Only the sectors counted are reported: a short one ends the run.
    SectorReport one = report;
    if (ReadOneSector(track, c, h, r, n, dest + done, chunk, &one) < chunk)
      return done;
    report = one;
    done += chunk;
    // A sector was found, so c, h and r are byte values here and the steps
    // below cannot overflow.
    if (r == lastSector) {
      ++track;
      if (h == 0) {
        h = 1;
      } else {
        h = 0;
        ++c;
      }
      r = firstSector;
    } else {
      ++r;
    }
  }
  return done;
}

int32_t D88Image::ReadTrackIds(int32_t track, uint8_t* dest, int32_t max) {
  // No header is read for an entry that would not fit.
  if (max < 4) return 0;
  struct Into {
    uint8_t* dest;
    int32_t max;
  } into = {dest, max};
  return 4 * VisitTrackRecords(
                 track,
                 [](const TrackRecord& record, int32_t index, void* context) {
                   Into* to = static_cast<Into*>(context);
                   uint8_t* entry = to->dest + 4 * index;
                   entry[0] = record.c;
                   entry[1] = record.h;
                   entry[2] = record.r;
                   entry[3] = record.n;
                   return int64_t{4} * (index + 2) <= to->max;
                 },
                 &into);
}

}  // namespace d88
