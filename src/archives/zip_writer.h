// A zip of the tool's output files, for the browser's page, which hands
// the user one file to save. Only the browser's build links it.
#ifndef ARCHIVES_ZIP_WRITER_H_
#define ARCHIVES_ZIP_WRITER_H_

#include <cstdint>

namespace archives {

// Writes the `count` files `names` of the working directory, each whole
// and under its own name at the zip's top level (deflated), into a new zip
// at `zipPath`. Returns false when the libraries are missing, a file
// cannot be read in full, or the zip cannot be written; `zipPath` may then
// hold a part of it.
bool WriteZip(const char* zipPath, const char* const* names, int32_t count);

}  // namespace archives

#endif  // ARCHIVES_ZIP_WRITER_H_
