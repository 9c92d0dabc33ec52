// A track's records, a record's data and a disk's header fields: what a
// program that lists an image asks of the reader, beside the tool's reads.
#include <cstring>

#include "d88/d88_image.h"

namespace d88 {

// Gives a program that lists an image its disk headers, the disk behind an offset, a track's
// records and the bytes of one record. The walk in VisitTrackRecords stores each record's offset
// in its TrackRecord; ReadRecord later finds the data by that offset, and HoldOtherData compares
// two records through ReadRecord. Reads share one stream. ReadRecord needs a selected disk, while
// GetDisk takes any index and leaves the selection alone.
bool D88Image::GetDisk(int32_t index, DiskInfo* info) {
  if (!stream.IsOpen() || index < 0 || index >= diskCount) return false;
  uint8_t header[DiskHeaderSize];
  if (!stream.Seek(diskOffsets[index], DiskHeaderSize) ||
      stream.Read(header, DiskHeaderSize) != DiskHeaderSize)
    return false;
  // Filled only once the complete header has arrived, so a failed read leaves `info` as it was.
  ReadDiskName(header, info->name);
  info->media = header[MediaTypeOffset];
  info->writeProtected = header[WriteProtectOffset] != 0;
  info->offset = diskOffsets[index];
  info->size = ReadLE32(header + DiskSizeOffset);
  return true;
}

int32_t D88Image::DiskHolding(int64_t offset) const {
  const auto holds = [this, offset](int32_t disk) {
    // A whole sector header must fit between the disk's header and its end: a disk at 0 with size
    // 1000 holds offsets 688 to 984.
    return diskSizes[disk] >= DiskHeaderSize &&
           offset >= int64_t{diskOffsets[disk]} + DiskHeaderSize &&
           offset + SectorHeaderSize <=
               int64_t{diskOffsets[disk]} + diskSizes[disk];
  };
  // The selected disk is asked first, so it wins where two disks' ranges overlap; after it, the
  // lowest index does.
  if (currentDisk >= 0 && currentDisk < diskCount && holds(currentDisk))
    return currentDisk;
  for (int32_t disk = 0; disk < diskCount; ++disk)
    if (holds(disk)) return disk;
  return -1;
}

int32_t D88Image::VisitTrackRecords(int32_t track, RecordVisitor visit,
                                    void* context) {
  if (!SeekTrack(track)) return 0;
  int32_t listed = 0;
  for (int64_t i = 0;; ++i) {
    const int64_t offset = stream.Position();
    const uint8_t* header = NextSectorHeader();
    if (header == nullptr) break;
    const int32_t count = ReadLE16(header + SectorCountOffset);
    if (count == 0) break;
    TrackRecord record;
    record.c = header[SectorCOffset];
    record.h = header[SectorHOffset];
    record.r = header[SectorROffset];
    record.n = header[SectorNOffset];
    record.count = static_cast<uint16_t>(count);
    record.density = header[DensityOffset];
    record.deleted = header[DeletedMarkOffset];
    record.status = header[SectorStatusOffset];
    record.length = ReadLE16(header + DataLengthOffset);
    record.offset = offset;
    const bool more = visit(record, listed, context);
    ++listed;
    // Each record's own count decides whether it is the last: a count of 16 ends the walk at index
    // 15.
    if (!more || i == count - 1) break;
    // The step covers the header as well as the data: 256 data bytes put the next record 272 bytes
    // on.
    stream.Skip(SectorHeaderSize + record.length);
  }
  return listed;
}

int32_t D88Image::ReadTrackRecords(int32_t track, TrackRecord* dest,
                                   int32_t max) {
  struct Into {
    TrackRecord* dest;
    int32_t max;
  } into = {dest, max};
  return VisitTrackRecords(
      track,
      [](const TrackRecord& record, int32_t index, void* context) {
        Into* to = static_cast<Into*>(context);
        // Records from `max` on are dropped but still counted, so a call with `max` 0 tells the
        // room needed.
        if (index < to->max) to->dest[index] = record;
        return true;
      },
      &into);
}

int32_t D88Image::ReadRecord(const TrackRecord& record, uint8_t* dest,
                             int32_t max) {
  if (!stream.IsOpen() || diskOffset < 0 || max <= 0 ||
      record.offset < int64_t{diskOffset} + DiskHeaderSize ||
      record.offset + SectorHeaderSize > diskEnd)
    return 0;
  int64_t want = record.length < max ? record.length : max;
  const int64_t room = diskEnd - (record.offset + SectorHeaderSize);
  if (want > room) want = room;
  if (!stream.Seek(record.offset + SectorHeaderSize, want)) return 0;
  const int32_t got = stream.Read(dest, static_cast<int32_t>(want));
  // Measured against the clipped `want`, so a small `max` or the disk's end is not noted as
  // trouble.
  if (got < want) NoteShortRead();
  return got;
}

bool D88Image::HoldOtherData(TrackRecord a, TrackRecord b) {
  if (a.length != b.length) return true;
  // A block at a time, on the stack: a data length reaches 65535.
  constexpr int32_t Block = 4096;
  uint8_t x[Block];
  uint8_t y[Block];
  for (;;) {
    const int32_t gotA = ReadRecord(a, x, Block);
    const int32_t gotB = ReadRecord(b, y, Block);
    if (gotA != gotB || std::memcmp(x, y, static_cast<size_t>(gotA)) != 0)
      return true;
    // A length of exactly 4096 takes one more round, which gets 0 bytes from both and ends here.
    if (gotA < Block) return false;
    // The rest of each record, as a record of its own a block further on.
    a.offset += Block;
    b.offset += Block;
    // Cannot wrap, since a full block was just delivered: 5000 becomes 904.
    a.length = static_cast<uint16_t>(a.length - Block);
    b.length = static_cast<uint16_t>(b.length - Block);
  }
}

}  // namespace d88
