// A file replaced in one step: written in full under a temporary name
// beside it, then renamed over it, so that it is either the old file or
// the complete new one.
#ifndef PLATFORM_REPLACE_FILE_H_
#define PLATFORM_REPLACE_FILE_H_

#include <cstddef>

#include "platform/file.h"

namespace platform {

// Temporary names tried for one file: PATH with the suffix, then the same
// with .1, .2 and so on.
constexpr int ReplaceTemporaryNames = 32;

// Room beyond `path` and the suffix that every temporary name fits in, the
// terminator included, with ReplaceOptions::ownNames too.
constexpr size_t ReplaceNameRoom = 32;

// Writes the new file's bytes to `file`; false on a failure, with errno
// set (platform::WriteAll does).
using ReplaceWriter = bool (*)(FileHandle file, void* context);

// For a caller that keeps track of the temporary file, as an interrupt
// handler that removes it does; any of them may be null.
struct ReplaceHooks {
  // Called just before each exclusive create of the temporary name, and
  // just after it with whether it made the file.
  void (*beginCreate)();
  void (*endCreate)(bool created);
  // Called once the temporary file is closed, written or not, before it
  // is renamed or removed.
  void (*release)();
};

// What a replace does beyond the steps of WriteReplacing, each when set;
// none by default, as the tool's outputs and the page's copies take it.
struct ReplaceOptions {
  // `path` must be a regular file, a link or nothing: a directory is
  // refused with EISDIR and anything else (a device, a pipe, a socket)
  // with EINVAL, before anything is created.
  bool onlyFiles;
  // The new file takes the owner, group and mode of the regular file it
  // replaces, as far as platform::KeepAccess gives them, before it is
  // written. A link is replaced by a file of the default mode.
  bool keepAccess;
  // The temporary file is flushed to its storage before the rename, and
  // the folder after it (platform::FlushFile, FlushFolderOf).
  bool flush;
  // The temporary names hold the process's id, `path` + `suffix` + ".PID"
  // then ".PID.1", ".PID.2" …, so that no file that another process left
  // is in the way.
  bool ownNames;
};

// Writes the file `path` (UTF-8 on Windows) anew: creates a temporary file
// in its folder under the first free name of `path` + `suffix`, then
// `path` + `suffix` + ".1", ".2" … (ReplaceTemporaryNames in all), has
// `write` fill it, closes it and renames it over `path`, replacing a file
// or link of that name (the link itself, never what it points to; a file
// of several hard links keeps its other names, with the old bytes). The
// create never opens what exists: a file, directory or link, dangling or
// not, at a temporary name is left as it is and the next name is tried.
// Each name is formatted into `temporary` (room for `capacity` characters,
// the terminator included), which holds the temporary file's name while
// it exists; nothing is allocated. `hooks` may be null, and so may
// `options`, for none of them.
//
// Returns true when `path` holds the new file. On false, with errno set,
// `path` is as it was and no file of this call's is left: ENAMETOOLONG
// when a name does not fit in `temporary`, EEXIST when every name is
// taken, EISDIR or EINVAL for a target that ReplaceOptions::onlyFiles
// refuses, else the errno of the look at `path`, of the create, of
// `write`, of the flush, of the close or of the rename that failed.
bool WriteReplacing(const char* path, const char* suffix, char* temporary,
                    size_t capacity, ReplaceWriter write, void* context,
                    const ReplaceHooks* hooks,
                    const ReplaceOptions* options = nullptr);

}  // namespace platform

#endif  // PLATFORM_REPLACE_FILE_H_
