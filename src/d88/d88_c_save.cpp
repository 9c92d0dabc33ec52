// The C interface's saves: an image's bytes into a file, replaced in one
// step, or into the caller's memory.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "d88/c_handle.h"
#include "d88/image_edits.h"
#include "platform/file.h"
#include "platform/replace_file.h"

using d88::Begin;
using d88::Finish;

namespace {

// An unedited file is copied this much at a time.
constexpr int32_t CopyStep = 1024 * 1024;

using Sink = bool (*)(const uint8_t* bytes, size_t size, void* context);

// Hands the image's bytes to `sink` in order: 1, or 0 with the error set
// (D88_ERR_IO where a sink failed or a read of the file did).
int EachByte(d88_image* image, Sink sink, void* context) {
  if (image->edits.Active())
    return image->edits.Each(sink, context) ? 1 : Finish(image, D88_ERR_IO, 0);
  platform::ByteSource* source = image->reader.Source();
  if (source->Bytes() != nullptr)
    return sink(source->Bytes(), static_cast<size_t>(source->Size()), context)
               ? 1
               : Finish(image, D88_ERR_IO, 0);
  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(CopyStep));
  if (buffer == nullptr) return Finish(image, D88_ERR_MEMORY, 0);
  const int64_t size = source->Size();
  int64_t at = 0;
  bool ok = true;
  for (;;) {
    int32_t step = CopyStep;
    if (size >= 0 && size - at < step) step = static_cast<int32_t>(size - at);
    if (step == 0) break;
    const int32_t got = source->ReadAt(at, buffer, step);
    if (got > 0 && !sink(buffer, static_cast<size_t>(got), context)) ok = false;
    at += got > 0 ? got : 0;
    if (!ok || got < step) break;
  }
  std::free(buffer);
  // A file that gives less than its size changed or failed under the copy.
  if (!ok || source->Failed() || (size >= 0 && at < size))
    return Finish(image, D88_ERR_IO, 0);
  return 1;
}

// The size the image's bytes take: -1 where that cannot be known without
// reading them all.
int64_t ImageBytes(d88_image* image) {
  if (image->edits.Active()) return image->edits.Size();
  return image->reader.Source()->Size();
}

}  // namespace

extern "C" {

int d88_save(d88_image* image, const char* path) {
  if (!Begin(image)) return 0;
  if (path == nullptr || *path == '\0') {
    errno = EINVAL;
    return Finish(image, D88_ERR_ARGUMENT, 0);
  }
  if (image->reader.Source() == nullptr && !d88::StartEditing(image)) return 0;
  const size_t length = std::strlen(path);
  char* temporary = static_cast<char*>(std::malloc(length + 16));
  if (temporary == nullptr) {
    errno = ENOMEM;
    return Finish(image, D88_ERR_MEMORY, 0);
  }
  // The file's bytes stream in from EachByte, one piece at a time.
  const bool saved = platform::WriteReplacing(
      path, ".d88-tmp", temporary, length + 16,
      [](platform::FileHandle file, void* context) {
        return EachByte(
                   static_cast<d88_image*>(context),
                   [](const uint8_t* bytes, size_t size, void* to) {
                     return platform::WriteAll(
                         *static_cast<platform::FileHandle*>(to), bytes, size);
                   },
                   &file) != 0;
      },
      image, nullptr);
  const int why = errno;
  std::free(temporary);
  if (!saved) {
    errno = why;
    return Finish(image, image->error == D88_OK ? D88_ERR_IO : image->error, 0);
  }
  return 1;
}

size_t d88_save_memory(d88_image* image, void* dest, size_t max) {
  if (!Begin(image)) return 0;
  if (dest == nullptr && max > 0)
    return Finish(image, D88_ERR_ARGUMENT, size_t{0});
  if ((image->reader.Source() == nullptr || ImageBytes(image) < 0) &&
      !d88::StartEditing(image))
    return 0;
  const int64_t size = ImageBytes(image);
  if (static_cast<uint64_t>(size) > SIZE_MAX)
    return Finish(image, D88_ERR_MEMORY, size_t{0});
  const size_t total = static_cast<size_t>(size);
  if (max < total)
    return Finish(image, max == 0 ? D88_OK : D88_ERR_ARGUMENT, total);
  struct Into {
    uint8_t* at;
  } into = {static_cast<uint8_t*>(dest)};
  if (!EachByte(
          image,
          [](const uint8_t* bytes, size_t count, void* context) {
            Into* to = static_cast<Into*>(context);
            if (count > 0) std::memcpy(to->at, bytes, count);
            to->at += count;
            return true;
          },
          &into))
    return 0;
  return total;
}

}  // extern "C"
