// Files by handle: positional reads of an image, and output files that are
// created exclusively, written in full and renamed into place. Every
// operation reports failure as false (or NoFile) and never prints.
#ifndef PLATFORM_FILE_H_
#define PLATFORM_FILE_H_

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// An open file: a descriptor on POSIX, a HANDLE on Windows. NoFile is the
// one value for none on both (INVALID_HANDLE_VALUE is -1 there).
using FileHandle = intptr_t;
constexpr FileHandle NoFile = -1;

// Opens `path` for reading at any position. Returns NoFile, with errno
// set, when it cannot be opened (open's own errors), is a directory
// (EISDIR) or is not a regular file or a block device (a pipe, a socket, a
// terminal: ESPIPE); a terminal never becomes the controlling one. Sets `size`
// to the file's size, or to -1 when it cannot be known (a block device).
FileHandle OpenForReading(const PathChar* path, int64_t* size);

// The path `utf8` (UTF-8) as the system takes it, in `path` (room for
// `capacity` characters, the terminator included); false when it does not
// fit or is not UTF-8 where that matters (Windows).
bool PathFromUtf8(const char* utf8, PathChar* path, size_t capacity);

// Reads `count` bytes at `offset` (not negative) into `dest`, reading on
// after interrupted and short reads. Sets `got` to the bytes delivered:
// fewer than `count` at the end of the file or on a failure. Returns false
// when a read failed; the end of the file is no failure.
bool ReadAt(FileHandle file, int64_t offset, uint8_t* dest, int32_t count,
            int32_t* got);

// The paths of the writes below are UTF-8 on Windows, as the system's
// bytes elsewhere.
//
// Creates `path` as a new file for writing (mode 0666 less the umask on
// POSIX), never opening what is there: an existing file, directory or
// link, dangling or not, makes it fail with `taken` set. Returns NoFile on
// failure, with errno set; `taken` is false for every other cause. The
// handle is not inherited by a child process started while it is open.
FileHandle CreateExclusive(const char* path, bool* taken);

// What goes by a name: nothing, a regular file, a link of any kind
// (never followed), a directory, or anything else (a device, a pipe, a
// socket).
enum class NameKind { Absent, Regular, Link, Directory, Other };

// What a name is, and for a regular file (POSIX) who may use it: the
// access that a file replacing it keeps.
struct NameStatus {
  NameKind kind;
  uint32_t mode;  // the permission bits, set-id and sticky bits with them
  int64_t owner;  // the user and group ids
  int64_t group;
};

// Tells what `path` names without following a link. A name that is not
// there is Absent, as is one in a folder that is not there; false, with
// errno set, when it cannot be told (a folder on the way that cannot be
// searched, a name too long).
bool QueryName(const char* path, NameStatus* status);

// Gives `file` the owner and group of the regular file `status` tells of
// as far as the process may set them (the group alone where it may not
// give the file away), then its mode. Returns whether the owner and the
// mode were both kept; a caller may go on without them, as on a file
// system that holds none. Nothing, and true, on Windows and for any other
// kind of name.
bool KeepAccess(FileHandle file, const NameStatus& status);

// Flushes what was written to `file` to its storage (fsync). False, with
// errno set, when that fails: the data may not be there.
bool FlushFile(FileHandle file);

// Flushes the folder that holds `path`, so that a rename in it lasts (the
// folder's own fsync on POSIX, nothing on Windows, where the file system
// does it). Best effort: the rename has been made either way.
void FlushFolderOf(const char* path);

// The id of the process, which no other running process has.
unsigned long ProcessId();

// Writes all `size` bytes of `data` to `file`, writing on after
// interrupted and short writes. False when a write fails or makes no
// progress.
bool WriteAll(FileHandle file, const uint8_t* data, size_t size);

// Closes `file`. False when the close reports an error: the data written
// may not have reached the file.
bool CloseFile(FileHandle file);

// Gives file `from` the name `to` in one step, replacing a file or a link
// of that name (the link itself, not what it points to).
bool RenameReplacing(const char* from, const char* to);

// Removes the file `path`. Safe to call from an interrupt handler.
bool RemoveFile(const char* path);

}  // namespace platform

#endif  // PLATFORM_FILE_H_
