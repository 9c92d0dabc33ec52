// The C interface's edits: new images and disks, tracks and sectors
// replaced, disks' fields set, disks removed and copied.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "d88/c_handle.h"
#include "d88/image_edits.h"

using d88::Begin;
using d88::DiskBuilder;
using d88::Finish;
using d88::IdByte;

namespace {

// The first bytes of a new disk's header: `name`, write protection and
// media. False for a name over 16 bytes.
bool NewHeader(const char* name, int media, int writeProtected,
               uint8_t* header) {
  // Zeros also fill the track table and size field, so the header starts with no tracks.
  std::memset(header, 0, d88::DiskHeaderSize);
  const size_t length = name != nullptr ? std::strlen(name) : 0;
  // A name of exactly 16 bytes is accepted and has no NUL copied; the zero behind it comes from
  // the memset. Longer names are refused, not cut.
  if (length > static_cast<size_t>(d88::DiskNameSize) || !IdByte(media))
    return false;
  if (length > 0) std::memcpy(header + d88::DiskNameOffset, name, length);
  header[d88::WriteProtectOffset] = writeProtected != 0 ? 0x10 : 0x00;
  header[d88::MediaTypeOffset] = static_cast<uint8_t>(media);
  return true;
}

// For these media values FormatTrack numbers every track as its own cylinder on side 0.
bool SingleSided(int media) { return media == 0x30 || media == 0x40; }

// Passed to FormatTrack as its context. d88_format_disk checks the ranges first, and FormatTrack
// relies on them for its shift and its narrowing casts.
struct Format {
  int tracks, sectors, n, density, fill;
  bool singleSided;
};

bool FormatTrack(int32_t track, DiskBuilder& builder, void* context) {
  const Format& format = *static_cast<const Format*>(context);
  if (track >= format.tracks) return true;  // absent from here on
  // N of 1 gives 256 bytes and N of 8 gives 32768, which still fits the 16-bit length field. An N
  // of 9 would give 65536 and be stored as 0.
  const int32_t length = 128 << format.n;
  d88::RecordHeader header;
  // Two-sided disks alternate sides: track 5 becomes C 2, H 1. On a single-sided one it is C 5, H
  // 0.
  header.c = static_cast<uint8_t>(format.singleSided ? track : track / 2);
  header.h = static_cast<uint8_t>(format.singleSided ? 0 : track % 2);
  header.n = static_cast<uint8_t>(format.n);
  header.count = static_cast<uint16_t>(format.sectors);
  header.density = static_cast<uint8_t>(format.density);
  header.length = static_cast<uint16_t>(length);
  for (int r = 1; r <= format.sectors; ++r) {
    header.r = static_cast<uint8_t>(r);
    uint8_t* place = builder.Extend(d88::SectorHeaderSize + length);
    if (place == nullptr) return true;
    d88::EncodeRecordHeader(header, place);
    std::memset(place + d88::SectorHeaderSize, format.fill, length);
  }
  return true;
}

// Borrows the caller's arrays; it lives on the stack of d88_set_track and must not be kept beyond
// that call.
struct NewTrack {
  int track;
  const d88_record* records;
  const void* const* data;
  int count;
};

// False leaves a track to RewriteDisk as it is, while true means its content has been supplied
// here. A count of 0 thus empties the given track.
bool WriteNewTrack(int32_t track, DiskBuilder& builder, void* context) {
  const NewTrack& given = *static_cast<const NewTrack*>(context);
  if (track != given.track) return false;
  for (int i = 0; i < given.count; ++i) {
    const d88_record& record = given.records[i];
    d88::RecordHeader header;
    header.c = record.c;
    header.h = record.h;
    header.r = record.r;
    header.n = record.n;
    // The stored sector count is the caller's for each record, not `given.count`, so a track whose
    // counts disagree with its records can be written as asked.
    header.count = record.count;
    header.density = record.density;
    header.deleted = record.deleted;
    header.status = record.status;
    header.length = record.length;
    uint8_t encoded[d88::SectorHeaderSize];
    d88::EncodeRecordHeader(header, encoded);
    builder.Append(encoded, sizeof encoded);
    // The pointer may be null only for a record of length 0, which d88_set_track has checked.
    builder.Append(static_cast<const uint8_t*>(
                       given.data != nullptr ? given.data[i] : nullptr),
                   record.length);
  }
  return true;
}

// The record is known by its offset, not its ID, so where a track holds the same ID twice only the
// one FindRecord chose changes. The offset is valid only for the bytes it was looked up in.
struct NewData {
  d88_image* image;
  int track;
  int64_t offset;  // the record's header in the file
  const uint8_t* data;
  uint16_t size;
};

// Rebuilds one track record by record: the others are copied, and the chosen one gets its new data
// in the same place in the order. Other tracks are declined with false.
bool WriteNewData(int32_t track, DiskBuilder& builder, void* context) {
  NewData& given = *static_cast<NewData*>(context);
  if (track != given.track) return false;
  d88::RecordList list;
  if (!d88::ListTrack(given.image->reader, track, &list)) {
    builder.Fail(DiskBuilder::Trouble::Memory);
    return true;
  }
  for (int32_t i = 0; i < list.count; ++i) {
    const d88::TrackRecord& record = list.records[i];
    if (record.offset != given.offset) {
      d88::CopyRecord(given.image, record, builder);
      continue;
    }
    // Its header as stored, but for the new length.
    uint8_t* header = builder.Extend(d88::SectorHeaderSize);
    if (header == nullptr) return true;
    if (!d88::ReadRun(*given.image->reader.Source(), record.offset, header,
                      d88::SectorHeaderSize))
      builder.Fail(DiskBuilder::Trouble::Missing);
    // Low byte first, as ReadLE16 expects: a size of 0x0200 is stored as 00 02.
    header[d88::DataLengthOffset] = static_cast<uint8_t>(given.size);
    header[d88::DataLengthOffset + 1] = static_cast<uint8_t>(given.size >> 8);
    builder.Append(given.data, given.size);
  }
  d88::EndWalk(given.image, list, builder);
  return true;
}

}  // namespace

extern "C" {

// Placement new in malloc memory reports a shortage as a null pointer with errno set. Such a
// handle must be ended by its destructor and free, never by delete.
d88_image* d88_new(void) {
  void* place = std::malloc(sizeof(d88_image));
  if (place == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  d88_image* image = new (place) d88_image();
  // Editing starts over zero bytes, so the image has content to append to without any file. Reread
  // then brings the reader into line with it.
  image->edits.Start(nullptr, 0, false);
  d88::Reread(image);
  return image;
}

// Failures give -1 here and in d88_copy_disk, not the 0 of the other edits, so 0 stays free as a
// valid result.
int d88_add_disk(d88_image* image, const char* name, int media,
                 int write_protected) {
  if (!Begin(image)) return -1;
  uint8_t header[d88::DiskHeaderSize];
  if (!NewHeader(name, media, write_protected, header))
    return Finish(image, D88_ERR_ARGUMENT, -1);
  DiskBuilder builder(header);
  int64_t size = 0;
  uint8_t* block = builder.Finish(&size);
  if (block == nullptr) return Finish(image, D88_ERR_MEMORY, -1);
  // The last argument marks the bytes as the library's own, which allows later sector writes to
  // change them in place; d88_copy_disk passes false.
  return d88::AppendDisk(image, block, size, true);
}

int d88_format_disk(d88_image* image, int disk, int tracks, int sectors, int n,
                    int density, int fill) {
  if (!Begin(image)) return 0;
  d88::DiskInfo info;
  // These limits also bound the disk: 164 tracks of 255 sectors of 32784 bytes come to 1371026880,
  // below MaxDiskSize. GetDisk supplies the media that decides the sides.
  if (tracks < 1 || tracks > d88::MaxTracks || sectors < 1 || sectors > 255 ||
      n < 0 || n > 8 || !IdByte(density) || !IdByte(fill) ||
      !image->reader.GetDisk(disk, &info))
    return Finish(image, D88_ERR_ARGUMENT, 0);
  Format format = {tracks, sectors, n, density, fill, SingleSided(info.media)};
  return d88::RewriteDisk(image, disk, FormatTrack, &format);
}

int d88_set_track(d88_image* image, int disk, int track,
                  const d88_record* records, const void* const* data,
                  int count) {
  if (!Begin(image)) return 0;
  bool given = count >= 0 && track >= 0 && track < d88::MaxTracks &&
               (count == 0 || records != nullptr);
  // The loop stops at the first record that has a length but no data. Starting with `given` keeps
  // it from indexing `records` when the earlier checks failed.
  for (int i = 0; given && i < count; ++i)
    given = records[i].length == 0 || (data != nullptr && data[i] != nullptr);
  if (!given) return Finish(image, D88_ERR_ARGUMENT, 0);
  NewTrack track_records = {track, records, data, count};
  return d88::RewriteDisk(image, disk, WriteNewTrack, &track_records);
}

int d88_write_sector(d88_image* image, int disk, int track, int c, int h, int r,
                     int n, const void* data, size_t size) {
  if (!Begin(image)) return 0;
  if (!IdByte(c) || !IdByte(h) || !IdByte(r) || !IdByte(n) || size > 0xFFFF ||
      (data == nullptr && size > 0) || track < 0 || track >= d88::MaxTracks)
    return Finish(image, D88_ERR_ARGUMENT, 0);
  // Editing must begin before the lookup, because the offset found below is used to address the
  // edited bytes.
  if (!d88::StartEditing(image)) return 0;
  d88::DiskInfo info;
  if (!d88::EditableDisk(image, disk, &info) || !d88::Select(image, disk))
    return 0;
  d88::TrackRecord found;
  if (!image->reader.FindRecord(track, c, h, r, n, &found))
    return Finish(image, D88_ERR_NO_SECTOR, 0);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // Bytes the library wrote itself change in place, where the record lies
  // inside its own track (a walk its counts do not end may run on into the
  // next track's); others are the disk written anew.
  const int64_t end = found.offset + d88::SectorHeaderSize + found.length;
  // Data of equal length moves nothing, so no offsets need changing. A 256-byte record at 0x2B0
  // ends at 0x3C0 and qualifies if its track ends there or later; giving it 512 bytes takes the
  // rewrite below. So does a refusal by Overwrite.
  if (size == found.length && end <= image->reader.TrackEnd(track) &&
      image->edits.Overwrite(found.offset + d88::SectorHeaderSize, bytes,
                             static_cast<int64_t>(size))) {
    d88::Reread(image);
    return 1;
  }
  NewData given = {image, track, found.offset, bytes,
                   static_cast<uint16_t>(size)};
  return d88::RewriteDisk(image, disk, WriteNewData, &given);
}

int d88_set_disk_info(d88_image* image, int disk, const d88_disk_info* info) {
  if (!Begin(image)) return 0;
  // The name must hold a NUL within its array, since strcmp and strlen below read up to one.
  if (info == nullptr || disk < 0 || disk >= image->reader.DiskCount() ||
      std::memchr(info->name, 0, sizeof info->name) == nullptr)
    return Finish(image, D88_ERR_ARGUMENT, 0);
  if (!d88::StartEditing(image)) return 0;
  d88::D88Image& reader = image->reader;
  uint8_t header[d88::DiskHeaderSize];
  d88::DiskInfo stored;
  if (!reader.ReadDiskHeader(disk, header) || !reader.GetDisk(disk, &stored))
    return Finish(image, D88_ERR_IO, 0);
  // A name that stays keeps its bytes, whatever follows its NUL.
  if (std::strcmp(stored.name, info->name) != 0) {
    // All 17 bytes are cleared first, so a shorter name leaves no tail of the old one.
    std::memset(header + d88::DiskNameOffset, 0, d88::DiskNameSize + 1);
    std::memcpy(header + d88::DiskNameOffset, info->name,
                std::strlen(info->name));
  }
  // Written only when the yes-or-no meaning changes: a stored 0x01 stays 0x01 if protection is
  // asked for, and is not normalised to 0x10.
  if ((header[d88::WriteProtectOffset] != 0) != (info->write_protected != 0))
    header[d88::WriteProtectOffset] = info->write_protected != 0 ? 0x10 : 0x00;
  header[d88::MediaTypeOffset] = info->media;
  uint8_t* block = static_cast<uint8_t*>(std::malloc(d88::DiskSizeOffset));
  if (block == nullptr) return Finish(image, D88_ERR_MEMORY, 0);
  // Only the 28 bytes before the size field are replaced, by as many, so the size, the track table
  // and all later disks stay where they are.
  std::memcpy(block, header, d88::DiskSizeOffset);
  if (!image->edits.Replace(stored.offset, stored.offset + d88::DiskSizeOffset,
                            block, d88::DiskSizeOffset, false))
    return Finish(image, D88_ERR_MEMORY, 0);
  d88::Reread(image);
  return 1;
}

int d88_remove_disk(d88_image* image, int disk) {
  if (!Begin(image)) return 0;
  if (disk < 0 || disk >= image->reader.DiskCount())
    return Finish(image, D88_ERR_ARGUMENT, 0);
  // The index is checked first, so a bad one does not switch the image to editing. GetDisk comes
  // after, to give the offset in the edited bytes.
  if (!d88::StartEditing(image)) return 0;
  d88::DiskInfo info;
  if (!image->reader.GetDisk(disk, &info)) return Finish(image, D88_ERR_IO, 0);
  const int64_t size = image->edits.Size();
  // A disk's stated size may run past the image: offset 1000 and size 5000 in an image of 4000
  // bytes removes 1000 to 4000.
  int64_t end = info.offset + d88::StoredSize(info);
  if (end > size) end = size;
  // An empty replacement closes the gap, and after the rescan each later disk's index is one
  // lower.
  if (!image->edits.Replace(info.offset, end, nullptr, 0, false))
    return Finish(image, D88_ERR_MEMORY, 0);
  d88::Reread(image);
  return 1;
}

// Errors are reported on `dest` alone. The block is read in full before anything is appended, so
// both handles may be the same image.
int d88_copy_disk(d88_image* dest, const d88_image* src, int disk) {
  if (!Begin(dest)) return -1;
  if (src == nullptr || disk < 0 || disk >= src->reader.DiskCount())
    return Finish(dest, D88_ERR_ARGUMENT, -1);
  // Reading a header moves the reader's stream, hence the cast. Despite its const, `src` must not
  // be used by another thread meanwhile; its selected disk is not changed.
  d88::D88Image& reader = const_cast<d88_image*>(src)->reader;
  d88::DiskInfo info;
  if (!reader.GetDisk(disk, &info)) return Finish(dest, D88_ERR_IO, -1);
  const int64_t size = d88::StoredSize(info);
  if (size < d88::DiskHeaderSize) return Finish(dest, D88_ERR_ARGUMENT, -1);
  const int64_t end = reader.ImageSize();
  // Subtracting from `end` avoids an overflowing sum: with 10000 bytes and a size of 4000, an
  // offset of 7000 exceeds 6000 and is truncated. A negative `end` means the size is unknown, and
  // ReadRun then has to detect a shortfall.
  if (end >= 0 && info.offset > end - size)
    return Finish(dest, D88_ERR_TRUNCATED, -1);
  uint8_t* block =
      static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (block == nullptr) return Finish(dest, D88_ERR_MEMORY, -1);
  if (!d88::ReadRun(*reader.Source(), info.offset, block, size)) {
    std::free(block);
    return Finish(dest, D88_ERR_IO, -1);
  }
  // As stored: its records change in place no more than a file's.
  return d88::AppendDisk(dest, block, size, false);
}

}  // extern "C"
