// A file written under a temporary name and renamed over the old one, on
// top of the platform's own file calls.
#include "platform/replace_file.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Appends "." and `value` to the digits that end at `end`, going back;
// returns where they start now.
char* PutNumber(unsigned long value, char* end) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  *--end = '.';
  return end;
}

// Formats temporary name `attempt` of `path` into `temporary`: `path` and
// `suffix`, then "." and `tag` where it is not 0, then "." and the
// attempt's number after the first. False when it does not fit in
// `capacity` characters with the terminator.
bool FormatTemporaryName(const char* path, const char* suffix,
                         unsigned long tag, int attempt, char* temporary,
                         size_t capacity) {
  char number[48];
  char* const end = number + sizeof number;
  char* start = end;
  if (attempt > 0) start = PutNumber(static_cast<unsigned long>(attempt), end);
  if (tag != 0) start = PutNumber(tag, start);
  const size_t digits = static_cast<size_t>(end - start);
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
  std::memcpy(at, start, digits);
  at[digits] = '\0';
  return true;
}

// Creates the first free temporary name of `path` in `temporary`. Returns
// NoFile, with errno set, when none can be created.
FileHandle CreateTemporary(const char* path, const char* suffix,
                           unsigned long tag, char* temporary, size_t capacity,
                           const ReplaceHooks* hooks) {
  for (int attempt = 0; attempt < ReplaceTemporaryNames; ++attempt) {
    if (!FormatTemporaryName(path, suffix, tag, attempt, temporary, capacity)) {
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

// Whether `target` may be replaced under ReplaceOptions::onlyFiles; errno
// set where not.
bool Replaceable(const NameStatus& target) {
  switch (target.kind) {
    case NameKind::Absent:
    case NameKind::Regular:
    case NameKind::Link:
      return true;
    case NameKind::Directory:
      errno = EISDIR;
      return false;
    case NameKind::Other:
      break;
  }
  errno = EINVAL;
  return false;
}

}  // namespace

bool WriteReplacing(const char* path, const char* suffix, char* temporary,
                    size_t capacity, ReplaceWriter write, void* context,
                    const ReplaceHooks* hooks, const ReplaceOptions* options) {
  const ReplaceOptions none = {};
  const ReplaceOptions& take = options != nullptr ? *options : none;
  NameStatus target = {NameKind::Absent, 0, -1, -1};
  if ((take.onlyFiles || take.keepAccess) && !QueryName(path, &target))
    return false;
  if (take.onlyFiles && !Replaceable(target)) return false;
  const FileHandle file =
      CreateTemporary(path, suffix, take.ownNames ? ProcessId() : 0, temporary,
                      capacity, hooks);
  if (file == NoFile) return false;
  // Before the bytes, which then never lie under a wider mode than the
  // old file's.
  if (take.keepAccess) KeepAccess(file, target);
  bool ok = write(file, context);
  int why = errno;
  if (ok && take.flush && !FlushFile(file)) {
    ok = false;
    why = errno;
  }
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
    return false;
  }
  if (take.flush) FlushFolderOf(path);
  return true;
}

}  // namespace platform
