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
// the terminator included; a longer one is cut): in code page 932 on
// Windows, each character that it cannot hold as '?'; elsewhere the bytes
// as they are.
void FolderText(const PathChar* folder, char* text, size_t capacity);

}  // namespace platform

#endif  // PLATFORM_FOLDER_H_
