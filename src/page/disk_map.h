// A picture of one disk as data: for every track, a cell per sector number,
// saying what the image holds there and whether a run of the tool reads it.
#ifndef PAGE_DISK_MAP_H_
#define PAGE_DISK_MAP_H_

#include <cstdint>

#include "d88/d88_format.h"
#include "d88/d88_image.h"
#include "tool/catalogue.h"

namespace page {

// Sector numbers drawn: 1 to at least 16, at most this many.
constexpr int32_t MaxMapSectors = 32;

// A cell: lower case where no run of the tool reads the sector, upper case
// where one does.
enum MapCell : char {
  CellAbsent = '.',   // no record, and no run needs it
  CellMissing = 'M',  // a run needs it, and the track lacks it
  CellHeld = 'o',     // the image holds it, read fine
  CellFailed = 'f',   // its status records a failed read
  CellTwice = 'd',    // its ID is held again on the track with other data
  CellCut = 'c',      // the image ends inside its data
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

// Maps disks one at a time, with buffers of its own (about 20 KiB): keep
// one for as long as disks are mapped rather than one per disk.
class DiskMapper {
 public:
  // Maps the disk selected in `reader`; the map stays until the next call.
  // The sectors a run reads are those of `*kind`'s files and the
  // identification sector, or the identification sector alone when `kind`
  // is nullptr; one of them is missing ('M') unless the track holds it with
  // the ID a run asks for (the track's cylinder and head, size code 1). A
  // record outside sector numbers 1 to MaxMapSectors counts towards
  // `marked` and `twice` but has no cell.
  const DiskMap& Map(d88::D88Image& reader, const tool::DiskKind* kind);

 private:
  // A track holds at most this many records that the map looks at; a track
  // of more is drawn from its first ones.
  static constexpr int32_t MaxMappedRecords = 512;
  // Maps `track` into its row and its row of `asked`.
  void MapTrack(d88::D88Image& reader, int32_t track);
  // Whether the image ends inside the data of `record`.
  static bool IsCut(const d88::D88Image& reader,
                    const d88::TrackRecord& record);

  DiskMap map;
  d88::TrackRecord records[MaxMappedRecords];
  // asked[t][r - 1]: track t holds sector r with the ID a run asks for.
  bool asked[d88::MaxTracks][MaxMapSectors];
};

}  // namespace page

#endif  // PAGE_DISK_MAP_H_
