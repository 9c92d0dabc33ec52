// A picture of one disk as data: for every track, a cell per sector number,
// saying what the image holds there and whether a run of the tool reads it.
#ifndef TOOL_DISK_MAP_H_
#define TOOL_DISK_MAP_H_

#include <cstdint>

#include "d88/d88_format.h"
#include "d88/d88_image.h"
#include "tool/catalogue.h"

namespace tool {

// Sector numbers drawn: 1 to at least 16, at most this many.
constexpr int32_t MaxMapSectors = 32;

// A cell: lower case where no run of the tool reads the sector, upper case
// where one does.
enum MapCell : char {
  CellAbsent = '.',  // no record; 'M' for a sector a run needs
  CellHeld = 'o',    // the image holds it, read fine
  CellFailed = 'f',  // its status records a failed read
  CellTwice = 'd',   // its ID is held again on the track with other data
  CellCut = 'c',     // the image ends inside its data
};

struct DiskMap {
  int32_t tracks = 0;    // tracks 0 to tracks - 1 are drawn
  int32_t sectors = 16;  // sector numbers 1 to sectors
  int32_t records = 0;   // records on the disk's tracks
  int32_t marked = 0;    // records whose status records a failed read
  int32_t twice = 0;     // records whose ID the track holds again, otherwise
  int32_t missing = 0;   // sectors a run needs that the image lacks
  // cells[t][r - 1]; each row terminated after `sectors` cells.
  char cells[d88::MaxTracks][MaxMapSectors + 1];
};

// Maps the disk selected in `reader`. The sectors a run reads are those of
// `*kind`'s files and the identification sector, or the identification
// sector alone when `kind` is nullptr; one of them is missing ('M') unless
// the track holds it with the ID a run asks for (the track's cylinder and
// head, size code 1). A record outside sector numbers 1 to
// MaxMapSectors counts towards `marked` and `twice` but has no cell.
void MapDisk(d88::D88Image& reader, const DiskKind* kind, DiskMap* map);

}  // namespace tool

#endif  // TOOL_DISK_MAP_H_
