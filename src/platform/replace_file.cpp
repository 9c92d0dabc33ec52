// A file written under a temporary name and renamed over the old one, on
// top of the platform's own file calls.
#include "platform/replace_file.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Formats temporary name `attempt` of `path` into `temporary`: `path` and
// `suffix`, then "." and the attempt's number after the first. False when
// it does not fit in `capacity` characters with the terminator.
bool FormatTemporaryName(const char* path, const char* suffix, int attempt,
                         char* temporary, size_t capacity) {
  char number[16];
  size_t digits = 0;
  if (attempt > 0) {
    for (int rest = attempt; rest > 0; rest /= 10)
      number[sizeof number - 1 - digits++] = static_cast<char>('0' + rest % 10);
    number[sizeof number - 1 - digits++] = '.';
  }
  const size_t pathLength = std::strlen(path);
  const size_t suffixLength = std::strlen(suffix);
  if (pathLength >= capacity || suffixLength >= capacity - pathLength ||
      digits >= capacity - pathLength - suffixLength)
    return false;
  char* at = temporary;
  std::memcpy(at, path, pathLength);
  at += pathLength;
  std::memcpy(at, suffix, suffixLength);
  at += suffixLength;
  std::memcpy(at, number + sizeof number - digits, digits);
  at[digits] = '\0';
  return true;
}

// Creates the first free temporary name of `path` in `temporary`. Returns
// NoFile, with errno set, when none can be created.
FileHandle CreateTemporary(const char* path, const char* suffix,
                           char* temporary, size_t capacity,
                           const ReplaceHooks* hooks) {
  for (int attempt = 0; attempt < ReplaceTemporaryNames; ++attempt) {
    if (!FormatTemporaryName(path, suffix, attempt, temporary, capacity)) {
      errno = ENAMETOOLONG;
      return NoFile;
    }
    if (hooks != nullptr && hooks->beginCreate != nullptr) hooks->beginCreate();
    bool taken = false;
    const FileHandle file = CreateExclusive(temporary, &taken);
    const int why = errno;
    if (hooks != nullptr && hooks->endCreate != nullptr)
      hooks->endCreate(file != NoFile);
    errno = why;
    if (file != NoFile) return file;
    if (!taken) return NoFile;
  }
  errno = EEXIST;
  return NoFile;
}

}  // namespace

bool WriteReplacing(const char* path, const char* suffix, char* temporary,
                    size_t capacity, ReplaceWriter write, void* context,
                    const ReplaceHooks* hooks) {
  const FileHandle file =
      CreateTemporary(path, suffix, temporary, capacity, hooks);
  if (file == NoFile) return false;
  bool ok = write(file, context);
  int why = errno;
  // A failed close may mean that the data never reached the file.
  if (!CloseFile(file) && ok) {
    ok = false;
    why = errno;
  }
  if (hooks != nullptr && hooks->release != nullptr) hooks->release();
  if (ok && !RenameReplacing(temporary, path)) {
    ok = false;
    why = errno;
  }
  if (!ok) {
    RemoveFile(temporary);
    errno = why;
  }
  return ok;
}

}  // namespace platform
