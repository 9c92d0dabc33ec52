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
#ifndef D88_D88_HPP_
#define D88_D88_HPP_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "d88/d88.h"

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

 private:
  d88_image* handle_;
};

}  // namespace d88

#endif  // D88_D88_HPP_
