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
// failure, with errno set; `taken` is false for every other cause.
FileHandle CreateExclusive(const char* path, bool* taken);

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
