// The files of the three known disks and their extraction into the working
// directory.
#ifndef TOOL_CATALOGUE_H_
#define TOOL_CATALOGUE_H_

#include <cstdint>

namespace tool {

enum class DiskKind { System, Scenario, Campaign };

// Every disk's identification sector: track 75 (cylinder 37, head 1),
// sector 1, 256 bytes of size code 1.
constexpr int32_t IdTrack = 75;
constexpr int32_t IdCylinder = 37;
constexpr int32_t IdHead = 1;
constexpr int32_t IdSector = 1;
constexpr int32_t IdSizeCode = 1;
constexpr int32_t IdSectorSize = 256;

// The output names: DRIVER, and row j of a kind's table formatted with
// its format ("MUS0%02d" gives MUS000, MUS001, ...).
constexpr char DriverName[] = "DRIVER";
constexpr char SystemNameFormat[] = "MUS0%02d";
constexpr char ScenarioNameFormat[] = "MUS1%02d";
constexpr char CampaignNameFormat[] = "MUS2%02d";

// One catalogued file: a run of 256-byte sectors starting at `track`
// (cylinder track / 2, head track % 2), sector `sector`, holding a 4-byte
// header and then `size` data bytes. A `size` of 0 ends a table.
struct FileEntry {
  int32_t track;
  int32_t sector;
  int32_t size;
};

// The system disk's file outside its table, cut first, as `DRIVER`.
extern const FileEntry DriverFile;
extern const FileEntry SystemFileTable[];
extern const FileEntry ScenarioFileTable[];
extern const FileEntry CampaignFileTable[];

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

// Whether a run of the tool reads sector `sector` of `track` on a disk of
// `kind`: a sector of one of its files (their runs as CutFile steps through
// them, sectors 1 to 16 a track) or the identification sector.
bool CatalogueUses(DiskKind kind, int32_t track, int32_t sector);

// Cuts every catalogued file of a disk of `kind`, which must be the selected
// disk with sector range 1 to 16, in table order. Returns true when every
// file came out complete.
bool ExtractDisk(DiskKind kind);

}  // namespace tool

#endif  // TOOL_CATALOGUE_H_
