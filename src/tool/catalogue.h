// The disks of the set: the three kinds, one row each: how each is
// recognised and told, and where each of its files lies.
#ifndef TOOL_CATALOGUE_H_
#define TOOL_CATALOGUE_H_

#include <cstdint>

#include "tool/messages.h"

namespace tool {

enum class DiskKind { System, Scenario, Campaign };
constexpr int32_t DiskKindCount = 3;

// What a disk's identification sector showed, as the walk's observer is
// told it (walk_observer.h): the kind it makes, as the value of its
// DiskKind (FindingOf), or one of these, why it makes none.
enum class DiskFinding {
  NoIdSector = DiskKindCount,  // the sector is not on the disk, or not whole
  OtherBytes,                  // it is there, with none of the three signatures
};

// The finding of a disk recognised as `kind`.
DiskFinding FindingOf(DiskKind kind);
// The kind that `finding` names; false, leaving `kind` as it was, for a
// disk of none of them.
bool KindOf(DiskFinding finding, DiskKind* kind);

// Every track of the three disks numbers its sectors 1 to 16.
constexpr int32_t FirstSector = 1;
constexpr int32_t LastSector = 16;
// The files are runs of 256-byte sectors (size code 1), each behind a
// 4-byte header that is not copied.
constexpr int32_t SizeCode = 1;
constexpr int32_t HeaderSkip = 4;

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

// A kind of the set, in one row: what the walk and the extraction do with
// a disk of it, and how a front end names it.
struct DiskKindRow {
  DiskKind kind;
  // The first bytes of the identification sector that make the kind.
  const uint8_t* signature;
  int32_t signatureSize;
  MessageId message;        // the recognition message
  const char* accountName;  // the kind as the page's account names it
  // A file cut before the table, under its own name (DRIVER), or nullptr.
  const FileEntry* lead;
  const char* leadName;
  const char* nameFormat;  // names row j of the table
  const FileEntry* table;
};

// The rows, in the order that recognition tries them: the first match
// decides.
extern const DiskKindRow DiskKinds[DiskKindCount];
// The row of `kind`.
const DiskKindRow& KindRow(DiskKind kind);

// Decides the kind of a disk from the first 32 bytes of its identification
// sector. Returns false, leaving `kind` as it was, when it is none of the
// three.
bool RecognizeDisk(const uint8_t* sector, DiskKind* kind);

// Whether the run of `entry`, as CutFile steps through it (sectors 1 to 16
// of a track, then the next track's), covers sector `sector` of `track`:
// one of the sectors that its header and its `size` data bytes fill. False
// for a sector numbered outside 1 to 16.
bool RunCovers(const FileEntry& entry, int32_t track, int32_t sector);

// Whether a run of the tool reads sector `sector` of `track` on a disk of
// `kind`: a sector of one of its files (RunCovers) or the identification
// sector.
bool CatalogueUses(DiskKind kind, int32_t track, int32_t sector);

// Room for the longest output name, its NUL included, and for the most
// files a kind has.
constexpr int32_t FileNameSize = 16;
constexpr int32_t MaxKindFiles = 16;

// A file of a kind as the tool cuts it: its output name and its run.
struct CataloguedFile {
  char name[FileNameSize];
  FileEntry entry;
};

// The files of a disk of `kind` in the order that ExtractDisk cuts them,
// into `files` (room for MaxKindFiles): the lead file under its own name,
// if the kind has one, then row j of its table under the name its format
// gives j. Returns how many.
int32_t CataloguedFiles(DiskKind kind, CataloguedFile* files);

}  // namespace tool

#endif  // TOOL_CATALOGUE_H_
