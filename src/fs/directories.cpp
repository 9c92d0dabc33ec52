// The tree of a file system's directories: the walk into subdirectories,
// bounded in depth, and the lookup of an entry by its path.
#include <cstring>

#include "fs/file_system.h"

namespace fs {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Whether the `length` bytes at `part` name `entry`: its name, then a dot
// and its extension where it has one, ASCII letters in either case.
bool Names(const d88_fs_entry& entry, const char* part, size_t length) {
  const size_t name = std::strlen(entry.name);
  const size_t extension = std::strlen(entry.extension);
  const size_t whole = extension > 0 ? name + 1 + extension : name;
  if (whole != length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char want = i < name    ? entry.name[i]
                      : i == name ? '.'
                                  : entry.extension[i - name - 1];
    if (Upper(want) != Upper(part[i])) return false;
  }
  return true;
}

}  // namespace

int32_t FileSystem::Depth(int32_t i) const {
  int32_t depth = 0;
  for (int32_t at = entries[i].parent; at >= 0 && depth <= MaxDepth;
       at = entries[at].parent)
    ++depth;
  return depth;
}

bool FileSystem::ReadSubdirectories(DirectoryReader read) {
  // Each subdirectory's entries go behind those listed before it; a
  // directory's clusters are its own, so that no directory is read twice.
  d88::Array<uint8_t> bytes;
  for (int32_t i = 0; i < entries.Count(); ++i) {
    if (entries[i].type != D88_FS_DIRECTORY || Depth(i) >= MaxDepth) continue;
    if (!EntryBytes(i, &bytes) ||
        !read(*this, bytes.Data(), static_cast<size_t>(bytes.Count()), i))
      return false;
  }
  return true;
}

int32_t FileSystem::Find(const char* path) const {
  int32_t parent = -1;
  int32_t found = -1;
  const char* part = path;
  while (true) {
    const char* end = part;
    while (*end != '\0' && *end != '/') ++end;
    found = -1;
    for (int32_t i = 0; i < entries.Count(); ++i)
      if (entries[i].parent == parent &&
          Names(entries[i], part, static_cast<size_t>(end - part))) {
        found = i;
        break;
      }
    if (found < 0 || *end == '\0') return found;
    if (entries[found].type != D88_FS_DIRECTORY) return -1;
    parent = found;
    part = end + 1;
  }
}

}  // namespace fs
