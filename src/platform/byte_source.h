// Where the reader's bytes come from: a file, or memory that holds an image.
#ifndef PLATFORM_BYTE_SOURCE_H_
#define PLATFORM_BYTE_SOURCE_H_

#include <cstdint>

namespace platform {

// A fixed run of bytes read at absolute offsets. Not owned by the reader:
// a source must outlive every stream and image that reads it.
class ByteSource {
 public:
  // Reads up to `count` bytes (0 or more) at `offset` (not negative) into
  // `dest`. Returns the bytes delivered: all `count` of them but at the end
  // of the source, where fewer or none are, or on a failure, which Failed
  // then reports.
  virtual int32_t ReadAt(int64_t offset, uint8_t* dest, int32_t count) = 0;
  // The source's size as it was found when it was opened, or -1 when it
  // cannot be known (a block device): nothing is read beyond it.
  virtual int64_t Size() const = 0;
  // True once a read has failed, so that bytes the source holds were not
  // delivered; it stays true until the source is opened again. The end of
  // the source is no failure.
  virtual bool Failed() const = 0;
  // All Size() bytes of the source where they lie in memory, to be read in
  // place; nullptr for a source that must be read through ReadAt.
  virtual const uint8_t* Bytes() const { return nullptr; }

 protected:
  ~ByteSource() = default;
};

}  // namespace platform

#endif  // PLATFORM_BYTE_SOURCE_H_
