// Layout constants of the D88 floppy-disk image format and the little-endian
// field readers that decode it.
#ifndef D88_D88_FORMAT_H_
#define D88_D88_FORMAT_H_

#include <cstdint>

#include "d88/d88.h"

namespace d88 {

// Every disk starts with a header of this size: name, media type, disk size
// and the track table, which ends exactly at the header's end.
constexpr int32_t DiskHeaderSize = D88_DISK_HEADER_SIZE;
// Every sector record starts with a header of this size; its data follows.
constexpr int32_t SectorHeaderSize = 0x10;
// At most this many disks are taken from one file.
constexpr int32_t MaxDisks = D88_MAX_DISKS;
// Entries in a disk's track table.
constexpr int32_t MaxTracks = D88_MAX_TRACKS;
// At most this many dumps of one disk are merged.
constexpr int32_t MaxDumps = D88_MAX_DUMPS;
// The older layout's header: a track table of 160 entries, ending at
// 0x2A0. A disk whose lowest track offset of entries 0 to 159 is exactly
// this has that layout; its entries 160 to 163 are the first record's bytes.
constexpr int32_t OldDiskHeaderSize = 0x2A0;
constexpr int32_t OldMaxTracks = 160;
// A size field from 2 GiB on reads as negative: no disk's.
constexpr int64_t MaxDiskSize = 0x7FFFFFFF;

// Disk header fields (offsets from the disk's start).
constexpr int32_t DiskNameOffset = 0x00;
constexpr int32_t DiskNameSize = 16;
// The write-protect byte: 0x10 for a protected disk, else 0.
constexpr int32_t WriteProtectOffset = 0x1A;
constexpr int32_t MediaTypeOffset = 0x1B;
constexpr int32_t DiskSizeOffset = 0x1C;
constexpr int32_t TrackTableOffset = 0x20;

// Sector header fields (offsets from the record's start).
constexpr int32_t SectorCOffset = 0x00;
constexpr int32_t SectorHOffset = 0x01;
constexpr int32_t SectorROffset = 0x02;
constexpr int32_t SectorNOffset = 0x03;
constexpr int32_t SectorCountOffset = 0x04;
// The recording density: 0x00 double, 0x40 single, others as stored.
constexpr int32_t DensityOffset = 0x06;
// The deleted-data mark: 0x10 for deleted data, else 0.
constexpr int32_t DeletedMarkOffset = 0x07;
// What the dumper recorded for the sector: 0x00 read fine, 0x10 deleted
// data; every other value a failed read (0xA0 ID CRC error, 0xB0 data CRC
// error, 0xE0 no address mark, 0xF0 no data mark, and others of the drive
// or BIOS).
constexpr int32_t SectorStatusOffset = 0x08;
constexpr int32_t DataLengthOffset = 0x0E;

constexpr uint8_t StatusReadFine = 0x00;
constexpr uint8_t StatusDeletedData = 0x10;

static_assert(TrackTableOffset + 4 * MaxTracks == DiskHeaderSize,
              "the track table ends the disk header");

// Decodes the 16-bit little-endian value at `p` (two bytes): 0 to 65535.
inline uint16_t ReadLE16(const uint8_t* p) {
  return static_cast<uint16_t>(static_cast<uint32_t>(p[0]) |
                               (static_cast<uint32_t>(p[1]) << 8));
}

// Decodes the signed 32-bit little-endian value at `p` (four bytes, two's
// complement).
inline int32_t ReadLE32(const uint8_t* p) {
  const uint32_t u =
      static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
      (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  // Converting through int64_t keeps the conversion well defined before
  // C++20 for values above INT32_MAX.
  return u <= 0x7FFFFFFFu ? static_cast<int32_t>(u)
                          : static_cast<int32_t>(static_cast<int64_t>(u) -
                                                 (int64_t{1} << 32));
}

// Encodes `value` as 16 bits little-endian at `p` (two bytes).
inline void WriteLE16(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// Encodes `value` as 32 bits little-endian at `p` (four bytes).
inline void WriteLE32(uint8_t* p, uint32_t value) {
  WriteLE16(p, value);
  WriteLE16(p + 2, value >> 16);
}

// Copies the name of the disk header at `header` into `name`, which has room
// for DiskNameSize + 1 bytes: its bytes up to the first zero, at most
// DiskNameSize, and zeros behind them.
inline void ReadDiskName(const uint8_t* header, char* name) {
  int32_t i = 0;
  for (; i < DiskNameSize && header[DiskNameOffset + i] != 0; ++i)
    name[i] = static_cast<char>(header[DiskNameOffset + i]);
  for (; i <= DiskNameSize; ++i) name[i] = '\0';
}

// The size of the disk header at `header` (DiskHeaderSize bytes): the
// older layout's when the lowest positive offset of track entries 0 to 159
// is OldDiskHeaderSize, else DiskHeaderSize.
inline int32_t HeaderSizeOf(const uint8_t* header) {
  int32_t lowest = 0;
  for (int32_t t = 0; t < OldMaxTracks; ++t) {
    const int32_t offset = ReadLE32(header + TrackTableOffset + 4 * t);
    if (offset > 0 && (lowest == 0 || offset < lowest)) lowest = offset;
  }
  return lowest == OldDiskHeaderSize ? OldDiskHeaderSize : DiskHeaderSize;
}

}  // namespace d88

#endif  // D88_D88_FORMAT_H_
