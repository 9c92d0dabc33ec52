// The bytes of one sector of a disk as a dump holds them, for the page to
// show as hex where a sector is damaged or the dumps of it differ.
#ifndef PAGE_SECTOR_BYTES_H_
#define PAGE_SECTOR_BYTES_H_

#include <cstdint>
#include <cstdio>

#include "d88/d88_image.h"

namespace page {

// Writes to `out`, as JSON, every record of sector number `r` on `track`
// of disk `disk` of the image `reader` has open: {"records": [{"c", "h",
// "r", "n", "status", "length", "held", "data"}, ...]}, where `held` is how
// many of its `length` data bytes the image holds and `data` their hex
// (docs/account.md). An empty list for no such disk, track or sector.
// Reads the records' data only: give it a static reader, as RunAccount's.
void WriteSectorBytes(d88::D88Image& reader, int32_t disk, int32_t track,
                      int32_t r, std::FILE* out);

}  // namespace page

#endif  // PAGE_SECTOR_BYTES_H_
