// The files the command reads and writes: images opened through libd88,
// whole files read into memory, and files written under a temporary name
// and renamed into place. Each call that fails says why on standard error,
// naming the file, and returns a result for it.
#ifndef D88CMD_IMAGE_FILES_H_
#define D88CMD_IMAGE_FILES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d88/d88.h"

namespace d88cmd {

struct ImageCloser {
  void operator()(d88_image* image) const { d88_close(image); }
};
using ImageHandle = std::unique_ptr<d88_image, ImageCloser>;

// Whether `path` names standard input or output: "-".
bool IsStandardStream(const char* path);

// The bytes of standard input, read whole at the first call (at most
// `limit` of them) and kept for the run, so that "-" given twice is the
// same image; null, having said why, when they cannot be read.
const std::vector<uint8_t>* StandardInput(size_t limit);

// The image file `path` ("-": standard input, read whole), or null when it
// cannot be opened or holds no D88 image (d88_check's D88_NOT_AN_IMAGE).
ImageHandle OpenImage(const char* path);

// Says on standard error that `image` (the file `path`) holds more than 64
// disks, with `what` of those behind the 64th ("are not listed"), and
// returns true; false, saying nothing, where it holds no more.
bool TellMoreDisks(const d88_image* image, const char* path, const char* what);
// A new image of no disks, to be written to `path`; null when memory
// cannot be had.
ImageHandle NewImage(const char* path);

// StatusFailed when a read of `image` failed since it was opened (said,
// naming `path`), else StatusOk. Call it once a command has read what it
// needs.
int ReadStatus(const d88_image* image, const char* path);

// The latest call's error on `image` as text.
const char* ErrorText(const d88_image* image);

// The image's bytes (d88_save_memory) written to `path` as
// WriteReplacing writes them; false when it failed.
bool SaveImage(d88_image* image, const char* path);

// The bytes of the file `path` ("-": standard input) into `bytes`; false
// when it cannot be read or holds more than `limit` bytes.
bool ReadWholeFile(const char* path, size_t limit, std::vector<uint8_t>* bytes);

// Writes `bytes` to `path` as d88_save writes an image: to a new temporary
// file beside it, flushed, then renamed over `path` in one step, keeping
// the owner and mode of the file it replaces; anything but a file, a link
// or nothing at `path` is refused. False when any step failed, leaving
// `path` as it was and no temporary file. An interrupt (SIGINT, SIGTERM,
// SIGHUP, SIGPIPE) during the write removes the temporary file and ends
// the run as it would have; one during the rename ends it once that is
// done. With `flush` false the file is not flushed before the rename: for
// copies whose source stays, as cp writes them.
bool WriteReplacing(const char* path, const std::vector<uint8_t>& bytes,
                    bool flush = true);

// Writes `bytes` to standard output; false, having said so, when it fails.
bool WriteStandardOutput(const std::vector<uint8_t>& bytes);

// Whether anything goes by the name `path`: a file, a directory, a link
// (dangling or not).
bool NameTaken(const std::string& path);

// The extension of the last part of `path`, dot included, in lower case
// ASCII; "" for none.
std::string ExtensionOf(const std::string& path);
// The last part of `path` without its extension.
std::string StemOf(const std::string& path);

}  // namespace d88cmd

#endif  // D88CMD_IMAGE_FILES_H_
