// The core's edits: disks added, formatted and removed, tracks and sectors
// replaced, disks' fields set, disks copied.
#include <cstdlib>
#include <cstring>

#include "d88/core.h"

namespace d88 {

namespace {

bool IdByte(int value) { return value >= 0 && value <= 0xFF; }

// The first bytes of a new disk's header: `name`, write protection and
// media. False for a name over 16 bytes.
bool NewHeader(const char* name, int media, int writeProtected,
               uint8_t* header) {
  // Zeroing the whole header first also ends the name: one of 16 bytes fills its field and the NUL
  // after it comes from here.
  std::memset(header, 0, DiskHeaderSize);
  const size_t length = name != nullptr ? std::strlen(name) : 0;
  if (length > static_cast<size_t>(DiskNameSize) || !IdByte(media))
    return false;
  if (length > 0) std::memcpy(header + DiskNameOffset, name, length);
  header[WriteProtectOffset] = writeProtected != 0 ? 0x10 : 0x00;
  header[MediaTypeOffset] = static_cast<uint8_t>(media);
  return true;
}

// The media bytes of 1D and 1DD disks, whose tracks all lie on one side; FormatTrack numbers
// cylinders and heads by this.
bool SingleSided(int media) { return media == 0x30 || media == 0x40; }

struct Format {
  int tracks, sectors, n, density, fill;
  bool singleSided;
};

// RewriteDisk calls this for a track of the new disk. True means the track is settled here, even
// with nothing appended, which is how tracks from `format.tracks` on become absent.
bool FormatTrack(Core&, int32_t track, DiskBuilder& builder, void* context) {
  const Format& format = *static_cast<const Format*>(context);
  if (track >= format.tracks) return true;  // absent from here on
  const int32_t length = 128 << format.n;
  TrackRecord record;
  // Two-sided disks alternate heads, so track 5 is cylinder 2, head 1; on a single-sided disk it
  // is cylinder 5, head 0.
  record.c = static_cast<uint8_t>(format.singleSided ? track : track / 2);
  record.h = static_cast<uint8_t>(format.singleSided ? 0 : track % 2);
  record.n = static_cast<uint8_t>(format.n);
  record.count = static_cast<uint16_t>(format.sectors);
  record.density = static_cast<uint8_t>(format.density);
  record.length = static_cast<uint16_t>(length);
  for (int r = 1; r <= format.sectors; ++r) {
    record.r = static_cast<uint8_t>(r);
    uint8_t* place = builder.Extend(SectorHeaderSize + length);
    if (place == nullptr) return true;
    EncodeRecord(record, place);
    std::memset(place + SectorHeaderSize, format.fill, length);
  }
  return true;
}

// Borrows the caller's arrays for the length of the rewrite. SetTrack has already checked that
// each record with a length has data, so a null `data` here goes only with records of length 0.
struct NewTrack {
  int track;
  const d88_record* records;
  const void* const* data;
  int count;
};

// False leaves the other tracks to RewriteDisk. For the given track a count of 0 still returns
// true, so it ends up without records instead of keeping its old ones.
bool WriteNewTrack(Core&, int32_t track, DiskBuilder& builder, void* context) {
  const NewTrack& given = *static_cast<const NewTrack*>(context);
  if (track != given.track) return false;
  for (int i = 0; i < given.count; ++i)
    builder.AppendRecord(ReaderRecord(given.records[i]),
                         static_cast<const uint8_t*>(
                             given.data != nullptr ? given.data[i] : nullptr));
  return true;
}

struct NewData {
  int track;
  int64_t offset;  // the record's header in the file
  const uint8_t* data;
  uint16_t size;
};

}  // namespace

// Rebuilds one track around a single changed record. The record is known by its file offset, not
// its ID, since a track may hold the same ID twice and only the one WriteSector found may change.
bool Core::WriteNewData(Core& core, int32_t track, DiskBuilder& builder,
                        void* context) {
  const NewData& given = *static_cast<const NewData*>(context);
  if (track != given.track) return false;
  RecordList list;
  if (!ListTrack(core.reader, track, &list)) {
    builder.Fail(DiskBuilder::Trouble::Memory);
    return true;
  }
  for (int32_t i = 0; i < list.records.Count(); ++i) {
    const TrackRecord& record = list.records[i];
    if (record.offset != given.offset) {
      core.CopyRecord(record, builder);
      continue;
    }
    // Its header as stored, but for the new length.
    uint8_t* header = builder.Extend(SectorHeaderSize);
    if (header == nullptr) return true;
    if (!ReadRun(*core.reader.Source(), record.offset, header,
                 SectorHeaderSize))
      builder.Fail(DiskBuilder::Trouble::Missing);
    WriteLE16(header + DataLengthOffset, given.size);
    builder.Append(given.data, given.size);
  }
  core.EndWalk(list, builder);
  return true;
}

Error Core::AddDisk(const char* name, int media, int writeProtected,
                    int* index) {
  Begin();
  *index = -1;
  uint8_t header[DiskHeaderSize];
  if (!NewHeader(name, media, writeProtected, header))
    return Done(Error::Argument);
  DiskBuilder builder(header);
  int64_t size = 0;
  uint8_t* block = builder.TakeDisk(&size);
  if (block == nullptr) return Done(Error::Memory);
  // The block passes to AppendDisk and is not freed here. True marks it as bytes the library
  // wrote, which WriteSector may later change in place; CopyDisk passes false.
  return AppendDisk(block, size, true, index);
}

Error Core::FormatDisk(int disk, int tracks, int sectors, int n, int density,
                       int fill) {
  Begin();
  DiskInfo info;
  // The limits follow the fields' widths: sector numbers run from 1 in one byte, and n = 8 gives
  // 32768 bytes, while n = 9 would give 65536, which wraps to 0 in the 16-bit length. GetDisk both
  // checks the disk number and fetches the media byte.
  if (tracks < 1 || tracks > MaxTracks || sectors < 1 || sectors > 255 ||
      n < 0 || n > 8 || !IdByte(density) || !IdByte(fill) ||
      !reader.GetDisk(disk, &info))
    return Done(Error::Argument);
  Format format = {tracks, sectors, n, density, fill, SingleSided(info.media)};
  return RewriteDisk(disk, FormatTrack, &format);
}

Error Core::SetTrack(int disk, int track, const d88_record* records,
                     const void* const* data, int count) {
  Begin();
  bool given = count >= 0 && track >= 0 && track < MaxTracks &&
               (count == 0 || records != nullptr);
  // All records are checked before anything is edited. `given` leads the loop's condition, so a
  // null `records` with a count above 0 is never read.
  for (int i = 0; given && i < count; ++i)
    given = records[i].length == 0 || (data != nullptr && data[i] != nullptr);
  if (!given) return Done(Error::Argument);
  NewTrack replaced = {track, records, data, count};
  return RewriteDisk(disk, WriteNewTrack, &replaced);
}

Error Core::WriteSector(int disk, int track, int c, int h, int r, int n,
                        const uint8_t* data, size_t size) {
  Begin();
  if (size > 0xFFFF || track < 0 || track >= MaxTracks)
    return Done(Error::Argument);
  Error error = StartEditing();
  if (error != Error::Ok) return error;
  DiskInfo info;
  error = EditableDisk(disk, &info);
  if (error == Error::Ok) error = Select(disk);
  if (error != Error::Ok) return error;
  TrackRecord found;
  if (!reader.FindRecord(track, c, h, r, n, &found))
    return Done(Error::NoSector);
  // Bytes the library wrote itself change in place, where the record lies
  // inside its own track (a walk its counts do not end may run on into the
  // next track's); others are the disk written anew.
  const int64_t end = found.offset + SectorHeaderSize + found.length;
  // The order matters, as Overwrite does the writing: length and track end are tested before it.
  // New data of 256 bytes over a 256-byte record can go in place; 128 bytes cannot, as the length
  // field and what follows would have to move.
  if (size == found.length && end <= reader.TrackEnd(track) &&
      edits.Overwrite(found.offset + SectorHeaderSize, data,
                      static_cast<int64_t>(size))) {
    Reread();
    return Error::Ok;
  }
  NewData given = {track, found.offset, data, static_cast<uint16_t>(size)};
  return RewriteDisk(disk, WriteNewData, &given);
}

Error Core::SetDiskInfo(int disk, const d88_disk_info& info) {
  Begin();
  // The name must end inside its array, because strcmp and strlen below run to its NUL. The offset
  // and size in `info` are ignored.
  if (disk < 0 || disk >= DiskCount() ||
      std::memchr(info.name, 0, sizeof info.name) == nullptr)
    return Done(Error::Argument);
  const Error editing = StartEditing();
  if (editing != Error::Ok) return editing;
  uint8_t header[DiskHeaderSize];
  DiskInfo stored;
  if (!reader.ReadDiskHeader(disk, header) || !reader.GetDisk(disk, &stored))
    return Done(Error::Io);
  // A name that stays keeps its bytes, whatever follows its NUL.
  if (std::strcmp(stored.name, info.name) != 0) {
    std::memset(header + DiskNameOffset, 0, DiskNameSize + 1);
    std::memcpy(header + DiskNameOffset, info.name, std::strlen(info.name));
  }
  // A stored byte that already agrees with the flag is kept: 0x01 with write_protected 1 stays
  // 0x01 and does not become 0x10.
  if ((header[WriteProtectOffset] != 0) != (info.write_protected != 0))
    header[WriteProtectOffset] = info.write_protected != 0 ? 0x10 : 0x00;
  header[MediaTypeOffset] = info.media;
  uint8_t* block = static_cast<uint8_t*>(std::malloc(DiskSizeOffset));
  if (block == nullptr) return Done(Error::Memory);
  std::memcpy(block, header, DiskSizeOffset);
  // Only the bytes ahead of the size field are swapped, for as many new ones, so the size, the
  // track table and every later disk stay where they are.
  if (!edits.Replace(stored.offset, stored.offset + DiskSizeOffset, block,
                     DiskSizeOffset, false))
    return Done(Error::Memory);
  Reread();
  return Error::Ok;
}

Error Core::RemoveDisk(int disk) {
  Begin();
  if (disk < 0 || disk >= DiskCount()) return Done(Error::Argument);
  const Error editing = StartEditing();
  if (editing != Error::Ok) return editing;
  DiskInfo info;
  if (!reader.GetDisk(disk, &info)) return Done(Error::Io);
  const int64_t size = edits.Size();
  int64_t end = info.offset + StoredSize(info);
  // A disk's size field may pass the end of the image: at offset 500 with 1000 bytes in an image
  // of 1200, the cut stops at 1200, not 1500.
  if (end > size) end = size;
  if (!edits.Replace(info.offset, end, nullptr, 0, false))
    return Done(Error::Memory);
  Reread();
  return Error::Ok;
}

Error Core::CopyDisk(Core& source, int disk, int* index) {
  Begin();
  *index = -1;
  D88Image& from = source.reader;
  DiskInfo info;
  if (disk < 0 || disk >= source.DiskCount()) return Done(Error::Argument);
  if (!from.GetDisk(disk, &info)) return Done(Error::Io);
  const int64_t size = StoredSize(info);
  if (size < DiskHeaderSize) return Done(Error::Argument);
  const int64_t end = from.ImageSize();
  // Subtracting from the end avoids an overflowing sum and also catches a disk larger than the
  // image: with an end of 1000 and a size of 800, any offset above 200 is truncated. A negative
  // end means the size is unknown, and ReadRun finds out.
  if (end >= 0 && info.offset > end - size) return Done(Error::Truncated);
  uint8_t* block =
      static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (block == nullptr) return Done(Error::Memory);
  if (!ReadRun(*from.Source(), info.offset, block, size)) {
    std::free(block);
    return Done(Error::Io);
  }
  // As stored: its records change in place no more than a file's.
  return AppendDisk(block, size, false, index);
}

}  // namespace d88
