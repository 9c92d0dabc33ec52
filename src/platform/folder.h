// Folders by path, for a run that writes its files into the folder of its
// image instead of the working directory.
#ifndef PLATFORM_FOLDER_H_
#define PLATFORM_FOLDER_H_

#include "platform/platform.h"

#include <cstddef>

namespace platform {

// The longest path the calls below take, in PathChar units with the
// terminator: Windows' own bound for a path, and a page elsewhere.
#ifdef _WIN32
constexpr size_t MaxFolderPath = 32768;
#else
constexpr size_t MaxFolderPath = 4096;
#endif

// Sets `folder` (room for `capacity` units) to the full path of the folder
// that holds the file `path`, which is taken from the working directory when
// it is relative and need not exist: "C:\Games" for "C:\Games\set.d88", "C:\"
// for "C:\set.d88". False, with `folder` empty, when the path cannot be
// resolved or the folder does not fit.
bool FolderOf(const PathChar* path, PathChar* folder, size_t capacity);

// Sets `folder` to the working directory; false, with `folder` empty, when
// it cannot be had or does not fit.
bool WorkingFolder(PathChar* folder, size_t capacity);

// Makes `folder` the working directory. False, with the working directory
// as it was, when it cannot be entered (also for "").
bool EnterFolder(const PathChar* folder);

// `folder` as a message shows it, into `text` (room for `capacity` bytes,
// the terminator included): in code page 932 on Windows, each character
// that it cannot hold as '?'; elsewhere the bytes as they are. One that
// does not fit is cut between characters and ends in a visible mark, "…"
// in code page 932 on Windows and "..." elsewhere; room for
// 2 * MaxFolderPath bytes takes any folder whole.
void FolderText(const PathChar* folder, char* text, size_t capacity);

// Whether `path` names a folder (a directory) that exists.
bool IsFolder(const PathChar* path);

// The name at the end of `path`: what follows its last separator ('/', and
// '\\' or ':' on Windows), or all of it where it has none.
const PathChar* NameOfPath(const PathChar* path);

// What a write into a folder came to.
enum class FolderWrite {
  Writable,
  Full,     // no room left on its drive (or the file size the process may
            // write is less)
  Missing,  // no such folder
  Refused,  // any other failure: read-only, no permission to write there
};

// Tries a file of `bytes` zero bytes in `folder`, under a name that no
// file there has, removed again at once, to learn whether the files of a
// run can go there. At most 64 KiB are written.
FolderWrite TryWritingIn(const PathChar* folder, size_t bytes);

}  // namespace platform

#endif  // PLATFORM_FOLDER_H_
