// Copying the catalogued files of a recognised disk into the working
// directory.
#ifndef TOOL_EXTRACTION_H_
#define TOOL_EXTRACTION_H_

#include <cstdint>

#include "tool/catalogue.h"

namespace tool {

// Reads `skip` + `size` bytes from the run starting at sector (c, h, r, n) of
// `track` on the selected disk and writes the `size` bytes behind the first
// `skip` to the file `name` in the working directory, announcing it on
// standard output first. Returns true when the file was written complete
// from sectors that the dump records as read fine and holds once. On
// false a line on standard error names the file: its first sector cannot
// be read (no file is made), the run broke off (the file holds only the data
// bytes that were read), the output cannot be written (any earlier file of
// that name is kept), or, once it was written, a sector it holds records a
// failed read or has a copy with other data on its track (the first
// sector of each kind is named). `skip` + `size` must fit the transfer buffer;
// if not, the result is false and nothing is read or printed.
bool CutFile(const char* name, int32_t track, int32_t c, int32_t h, int32_t r,
             int32_t n, int32_t skip, int32_t size);

// Cuts every catalogued file of a disk of `kind`, which must be the selected
// disk with sector range 1 to 16, in the order of CataloguedFiles. Returns
// true when every file came out complete.
bool ExtractDisk(DiskKind kind);

}  // namespace tool

#endif  // TOOL_EXTRACTION_H_
