// The core's saves: an image's bytes into a file, replaced in one step, or
// into the caller's memory.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "d88/core.h"
#include "platform/file.h"
#include "platform/replace_file.h"

namespace d88 {

namespace {

// An unedited file is copied this much at a time.
constexpr int32_t CopyStep = 1024 * 1024;

}  // namespace

// Hands the image's bytes to `sink` in order; Error::Io where a sink failed
// or a read of the file did.
Error Core::EachByte(ByteSink sink, void* context) {
  if (edits.Active())
    return edits.Each(sink, context) ? Error::Ok : Done(Error::Io);
  platform::ByteSource* source = reader.Source();
  if (source->Bytes() != nullptr)
    return sink(source->Bytes(), static_cast<size_t>(source->Size()), context)
               ? Error::Ok
               : Done(Error::Io);
  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(CopyStep));
  if (buffer == nullptr) return Done(Error::Memory);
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
    return Done(Error::Io);
  return Error::Ok;
}

// The size the image's bytes take: -1 where that cannot be known without
// reading them all.
int64_t Core::ImageBytes() {
  if (edits.Active()) return edits.Size();
  return reader.Source()->Size();
}

Error Core::Save(const char* path) {
  Begin();
  if (reader.Source() == nullptr) {
    const Error editing = StartEditing();
    if (editing != Error::Ok) return editing;
  }
  constexpr char suffix[] = ".d88-tmp";
  const size_t room =
      std::strlen(path) + (sizeof suffix - 1) + platform::ReplaceNameRoom;
  char* temporary = static_cast<char*>(std::malloc(room));
  if (temporary == nullptr) {
    errno = ENOMEM;
    return Done(Error::Memory);
  }
  // The file's bytes stream in from EachByte, one piece at a time.
  struct Into {
    Core* core;
    Error written;
  } into = {this, Error::Ok};
  // Only a file is replaced, its owner and mode kept, and only once its
  // bytes are on the disk; a temporary file that another process left is
  // never in the way.
  const platform::ReplaceOptions keeping = {true, true, true, true};
  const bool saved = platform::WriteReplacing(
      path, suffix, temporary, room,
      [](platform::FileHandle file, void* context) {
        Into* to = static_cast<Into*>(context);
        to->written = to->core->EachByte(
            [](const uint8_t* bytes, size_t size, void* handle) {
              return platform::WriteAll(
                  *static_cast<platform::FileHandle*>(handle), bytes, size);
            },
            &file);
        return to->written == Error::Ok;
      },
      &into, nullptr, &keeping);
  const int why = errno;
  std::free(temporary);
  if (!saved) {
    errno = why;
    return into.written == Error::Ok ? Done(Error::Io) : into.written;
  }
  return Error::Ok;
}

Error Core::SaveMemory(uint8_t* dest, size_t max, size_t* size) {
  Begin();
  *size = 0;
  if (reader.Source() == nullptr || ImageBytes() < 0) {
    const Error editing = StartEditing();
    if (editing != Error::Ok) return editing;
  }
  const int64_t bytes = ImageBytes();
  if (static_cast<uint64_t>(bytes) > SIZE_MAX) return Done(Error::Memory);
  const size_t total = static_cast<size_t>(bytes);
  if (max < total) {
    *size = total;
    return Done(max == 0 ? Error::Ok : Error::Argument);
  }
  struct Into {
    uint8_t* at;
  } into = {dest};
  const Error written = EachByte(
      [](const uint8_t* from, size_t count, void* context) {
        Into* to = static_cast<Into*>(context);
        if (count > 0) std::memcpy(to->at, from, count);
        to->at += count;
        return true;
      },
      &into);
  if (written != Error::Ok) return written;
  *size = total;
  return Error::Ok;
}

}  // namespace d88
