// libd88 for C++: a header-only wrapper over the C interface of d88.h, so
// that no C++ class layout is part of the shared library. Compiles as C++11
// and later; throws nothing: a failed call gives an empty result and leaves
// its reason in Error().
//
//   d88::Image image = d88::Image::Open("game.d88");
//   if (!image) perror("game.d88");
//   for (int disk = 0; disk < image.DiskCount(); ++disk)
//     for (const d88_record& record : image.TrackRecords(disk, 0))
//       std::vector<uint8_t> data = image.ReadRecord(record);
//
//   d88::Image made = d88::Image::New();
//   const int disk = made.AddDisk("BLANK", 0x00, false);
//   if (disk < 0 || !made.FormatDisk(disk, 80, 16, 1, 0x00, 0xE5) ||
//       !made.Save("blank.d88"))
//     std::puts(made.ErrorText());
#ifndef D88_D88_HPP_
#define D88_D88_HPP_

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "d88/d88.h"
#include "d88/d88_fs.h"

namespace d88 {

// Owns one d88_image handle; move-only.
class Image {
 public:
  Image() noexcept : handle_(NULL) {}
  // Takes ownership of `handle` (NULL for none).
  explicit Image(d88_image* handle) noexcept : handle_(handle) {}
  ~Image() { d88_close(handle_); }
  Image(Image&& other) noexcept : handle_(other.handle_) {
    other.handle_ = NULL;
  }
  Image& operator=(Image&& other) noexcept {
    if (this != &other) {
      d88_close(handle_);
      handle_ = other.handle_;
      other.handle_ = NULL;
    }
    return *this;
  }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // d88_open: an empty Image, with errno set, when it cannot.
  static Image Open(const char* path) { return Image(d88_open(path)); }
  // d88_open_memory: the bytes stay the caller's and must outlive the Image.
  static Image OpenMemory(const void* bytes, std::size_t size) {
    return Image(d88_open_memory(bytes, size));
  }
  // d88_new: an image of no disks; an empty Image when memory runs out.
  static Image New() { return Image(d88_new()); }

  explicit operator bool() const noexcept { return handle_ != NULL; }
  d88_image* get() const noexcept { return handle_; }

  int DiskCount() const { return d88_disk_count(handle_); }
  // The error of the latest call: D88_OK or an enum d88_error_code.
  int Error() const { return d88_error(handle_); }
  const char* ErrorText() const { return d88_error_text(Error()); }

  // Every record of the track (see d88_track_records); empty for an absent
  // or empty track, or on an error.
  std::vector<d88_record> TrackRecords(int disk, int track) const {
    std::vector<d88_record> records;
    const int count = d88_track_records(handle_, disk, track, NULL, 0);
    if (count <= 0) return records;
    records.resize(static_cast<std::size_t>(count));
    const int listed =
        d88_track_records(handle_, disk, track, &records[0], count);
    records.resize(static_cast<std::size_t>(listed < count ? listed : count));
    return records;
  }

  // The record's data (see d88_record_data), copied; empty on an error.
  std::vector<uint8_t> ReadRecord(const d88_record& record) const {
    std::size_t length = 0;
    const void* data = d88_record_data(handle_, &record, &length);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return data != NULL ? std::vector<uint8_t>(bytes, bytes + length)
                        : std::vector<uint8_t>();
  }

  // Editing (see d88.h): each call that fails leaves the image as it was.

  // d88_add_disk: the new disk's index, or -1. `name` may be NULL.
  int AddDisk(const char* name, int media, bool writeProtected) {
    return d88_add_disk(handle_, name, media, writeProtected ? 1 : 0);
  }
  bool FormatDisk(int disk, int tracks, int sectors, int n, int density,
                  int fill) {
    return d88_format_disk(handle_, disk, tracks, sectors, n, density, fill) ==
           1;
  }
  // d88_set_track with records[i] holding data[i]: each record's data
  // length is its data's size (its own `length` is not read). Two lists of
  // other sizes, or data over 65,535 bytes, are refused as D88_ERR_ARGUMENT.
  // No records: the track becomes absent.
  bool SetTrack(int disk, int track, const std::vector<d88_record>& records,
                const std::vector<std::vector<uint8_t> >& data) {
    bool fits = records.size() == data.size() &&
                records.size() <= static_cast<std::size_t>(0x7FFFFFFF);
    std::vector<d88_record> written(records);
    std::vector<const void*> pointers(written.size(), NULL);
    for (std::size_t i = 0; fits && i < written.size(); ++i) {
      fits = data[i].size() <= 0xFFFF;
      written[i].length = static_cast<uint16_t>(data[i].size());
      if (!data[i].empty()) pointers[i] = &data[i][0];
    }
    // A count of -1, out of range, has the library refuse it and say so.
    if (!fits) return d88_set_track(handle_, disk, track, NULL, NULL, -1) == 1;
    return d88_set_track(handle_, disk, track,
                         written.empty() ? NULL : &written[0],
                         pointers.empty() ? NULL : &pointers[0],
                         static_cast<int>(written.size())) == 1;
  }
  bool WriteSector(int disk, int track, int c, int h, int r, int n,
                   const void* data, std::size_t size) {
    return d88_write_sector(handle_, disk, track, c, h, r, n, data, size) == 1;
  }
  bool WriteSector(int disk, int track, int c, int h, int r, int n,
                   const std::vector<uint8_t>& data) {
    return WriteSector(disk, track, c, h, r, n, data.empty() ? NULL : &data[0],
                       data.size());
  }
  // The writes of 1.1 (see d88.h): tracks formatted, and patches over a
  // record's own bytes.
  bool FormatTrack(int disk, int track, const d88_track_format& format) {
    return d88_format_track(handle_, disk, track, &format) == 1;
  }
  bool FormatTracks(int disk, int track, int count,
                    const d88_track_format& format) {
    return d88_format_tracks(handle_, disk, track, count, &format) == 1;
  }
  // d88_write_record: `size` bytes over the start of the record's data.
  bool WriteRecord(const d88_record& record, const void* data,
                   std::size_t size) {
    return d88_write_record(handle_, &record, data, size) == 1;
  }
  bool WriteRecord(const d88_record& record, const std::vector<uint8_t>& data) {
    return WriteRecord(record, data.empty() ? NULL : &data[0], data.size());
  }
  // d88_write_sectors: the run d88_read_sectors reads, written over.
  bool WriteSectors(int disk, int track, int c, int h, int r, int n, int first,
                    int last, const std::vector<uint8_t>& data) {
    return d88_write_sectors(handle_, disk, track, c, h, r, n, first, last,
                             data.empty() ? NULL : &data[0], data.size()) == 1;
  }
  // The record's 16 header bytes as stored (d88_record_header); empty on
  // an error.
  std::vector<uint8_t> RecordHeader(const d88_record& record) const {
    std::vector<uint8_t> header(D88_RECORD_HEADER_SIZE);
    if (d88_record_header(handle_, &record, &header[0]) != 1) header.clear();
    return header;
  }
  bool SetRecordReserved(const d88_record& record,
                         const uint8_t (&reserved)[D88_RECORD_RESERVED_SIZE]) {
    return d88_set_record_reserved(handle_, &record, reserved) == 1;
  }
  // d88_set_disk_info: the name, media and write protection of `info`.
  bool SetDiskInfo(int disk, const d88_disk_info& info) {
    return d88_set_disk_info(handle_, disk, &info) == 1;
  }
  bool RemoveDisk(int disk) { return d88_remove_disk(handle_, disk) == 1; }
  // d88_copy_disk: appends disk `disk` of `source` (which may be this
  // image); the new disk's index, or -1 with the error here.
  int CopyDiskFrom(const Image& source, int disk) {
    return d88_copy_disk(handle_, source.handle_, disk);
  }
  bool Save(const char* path) { return d88_save(handle_, path) == 1; }
  // The bytes Save would write (d88_save_memory); empty on an error, and
  // for an image of no disks (Error() tells them apart).
  std::vector<uint8_t> ToBytes() {
    std::vector<uint8_t> bytes;
    const std::size_t size = d88_save_memory(handle_, NULL, 0);
    if (size == 0) return bytes;
    bytes.resize(size);
    if (d88_save_memory(handle_, &bytes[0], size) != size) bytes.clear();
    return bytes;
  }
  // d88_add_raw_disk: the new disk's index, or -1.
  int AddRawDisk(const void* bytes, std::size_t size, const char* name) {
    return d88_add_raw_disk(handle_, bytes, size, name);
  }
  int AddRawDisk(const std::vector<uint8_t>& bytes, const char* name) {
    return AddRawDisk(bytes.empty() ? NULL : &bytes[0], bytes.size(), name);
  }
  // The disk as a raw image (d88_disk_raw); empty on an error, where a
  // D88_ERR_GEOMETRY leaves the sector at fault to d88_error_sector.
  std::vector<uint8_t> DiskRaw(int disk) const {
    std::vector<uint8_t> bytes;
    const std::size_t size = d88_disk_raw(handle_, disk, NULL, 0);
    if (size == 0) return bytes;
    bytes.resize(size);
    if (d88_disk_raw(handle_, disk, &bytes[0], size) != size) bytes.clear();
    return bytes;
  }
  // Hands the bytes of the disk's content hash (d88_disk_content) to
  // `sink(const uint8_t* bytes, std::size_t size)` in order; the sink must
  // not throw. False on an error, after part of the bytes.
  template <typename Sink>
  bool DiskContent(int disk, Sink&& sink) const {
    typedef typename std::remove_reference<Sink>::type Callable;
    return d88_disk_content(
               handle_, disk, &Image::Deliver<Callable>,
               const_cast<void*>(static_cast<const void*>(&sink))) == 1;
  }

 private:
  template <typename Callable>
  static void Deliver(const void* bytes, std::size_t size, void* context) {
    (*static_cast<Callable*>(context))(static_cast<const uint8_t*>(bytes),
                                       size);
  }

  d88_image* handle_;
};

// Owns one d88_fs handle: the file system of a disk of an Image
// (d88_fs.h); move-only. It must be destroyed before its Image, and reads
// leave their reason in the Image's Error().
//
//   d88::FileSystem fs = d88::FileSystem::Open(image, 0);
//   for (const d88_fs_entry& entry : fs.Entries())
//     std::vector<uint8_t> bytes = fs.Read(...);
class FileSystem {
 public:
  FileSystem() noexcept : handle_(NULL) {}
  // Takes ownership of `handle` (NULL for none).
  explicit FileSystem(d88_fs* handle) noexcept : handle_(handle) {}
  ~FileSystem() { d88_fs_close(handle_); }
  FileSystem(FileSystem&& other) noexcept : handle_(other.handle_) {
    other.handle_ = NULL;
  }
  FileSystem& operator=(FileSystem&& other) noexcept {
    if (this != &other) {
      d88_fs_close(handle_);
      handle_ = other.handle_;
      other.handle_ = NULL;
    }
    return *this;
  }
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // d88_fs_open: an empty FileSystem, with the Image's error, where the
  // disk holds none (D88_ERR_NO_FS) or not the kind asked for.
  static FileSystem Open(const Image& image, int disk, int kind = D88_FS_AUTO) {
    return FileSystem(d88_fs_open(image.get(), disk, kind));
  }

  explicit operator bool() const noexcept { return handle_ != NULL; }
  d88_fs* get() const noexcept { return handle_; }
  int Kind() const { return d88_fs_kind(handle_); }

  // Every entry, in d88_fs_count's order.
  std::vector<d88_fs_entry> Entries() const {
    std::vector<d88_fs_entry> entries;
    const int count = d88_fs_count(handle_);
    for (int i = 0; i < count; ++i) {
      d88_fs_entry entry;
      if (d88_fs_get_entry(handle_, i, &entry) == 0) break;
      entries.push_back(entry);
    }
    return entries;
  }
  // The index of the entry at `path` (d88_fs_find), or -1.
  int Find(const char* path) const { return d88_fs_find(handle_, path); }
  // Entry `i`'s bytes (d88_fs_read): empty for a directory or no entry; a
  // missing sector reads as zeros, with D88_ERR_NO_SECTOR on the Image.
  std::vector<uint8_t> Read(int i) const {
    std::vector<uint8_t> bytes(d88_fs_read(handle_, i, NULL, 0));
    if (!bytes.empty() &&
        d88_fs_read(handle_, i, &bytes[0], bytes.size()) != bytes.size())
      bytes.clear();
    return bytes;
  }
  // What a check of the file system finds (d88_fs_check).
  std::vector<d88_fs_finding> Check() const {
    const int count = d88_fs_check(handle_, NULL, 0);
    std::vector<d88_fs_finding> findings(count > 0 ? count : 0);
    if (count > 0) {
      const int listed = d88_fs_check(handle_, &findings[0], count);
      findings.resize(listed >= 0 && listed < count ? listed : count);
    }
    return findings;
  }

 private:
  d88_fs* handle_;
};

}  // namespace d88

#endif  // D88_D88_HPP_
