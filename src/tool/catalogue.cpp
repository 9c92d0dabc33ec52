// The disk set: each kind's row (signature, message, names and table), its
// recognition and the tables of its files.
#include "tool/catalogue.h"

#include <cstdio>
#include <cstring>

namespace tool {

namespace {

// Tells which kind a disk is by comparing the start of its identification sector with fixed
// signatures, and describes where that kind's files lie. A recognised kind selects a row of
// DiskKinds, whose optional lead file and zero-terminated table serve both the listing of files
// and the test of whether a sector is used. Everything here is constant data, so the functions
// depend on no order of calls.
constexpr uint8_t SystemDiskSignature[6] = {0x00, 0x00, 0xFC, 0x06, 0x00, 0x00};
// "　シナリオ　ディスク　ＶＯＬ１"
constexpr uint8_t ScenarioDiskSignature[30] = {
    0x81, 0x40, 0x83, 0x56, 0x83, 0x69, 0x83, 0x8A, 0x83, 0x49,
    0x81, 0x40, 0x83, 0x66, 0x83, 0x42, 0x83, 0x58, 0x83, 0x4E,
    0x81, 0x40, 0x82, 0x75, 0x82, 0x6E, 0x82, 0x6B, 0x82, 0x50};
// "キャンペーン　ディスク　ＶＯＬ１"
constexpr uint8_t CampaignDiskSignature[32] = {
    0x83, 0x4C, 0x83, 0x83, 0x83, 0x93, 0x83, 0x79, 0x81, 0x5B, 0x83,
    0x93, 0x81, 0x40, 0x83, 0x66, 0x83, 0x42, 0x83, 0x58, 0x83, 0x4E,
    0x81, 0x40, 0x82, 0x75, 0x82, 0x6E, 0x82, 0x6B, 0x82, 0x50};

}  // namespace

const FileEntry DriverFile = {7, 1, 2044};

// With the 4-byte header each size fills whole sectors: 1532 + 4 = 1536 bytes, or 6 sectors. The
// zero row ends the loops over the table, so it must stay last.
const FileEntry SystemFileTable[] = {
    {17, 1, 1532}, {20, 1, 1532}, {25, 13, 1532}, {44, 13, 508},
    {52, 1, 1532}, {52, 16, 252}, {0, 0, 0},
};

const FileEntry ScenarioFileTable[] = {
    {68, 1, 764},  {69, 1, 1532}, {70, 1, 1788}, {71, 1, 1532}, {71, 9, 1532},
    {72, 1, 3068}, {73, 1, 1020}, {73, 9, 1020}, {74, 1, 2300}, {0, 0, 0},
};

const FileEntry CampaignFileTable[] = {
    {67, 1, 3836}, {68, 1, 764},  {69, 1, 1276}, {70, 1, 764}, {71, 1, 1532},
    {72, 1, 3068}, {73, 1, 1020}, {74, 1, 2300}, {0, 0, 0},
};

// In the order of DiskKind, which KindRow counts on.
const DiskKindRow DiskKinds[DiskKindCount] = {
    {DiskKind::System, SystemDiskSignature, sizeof SystemDiskSignature,
     MessageId::SystemDiskMessage, "system", &DriverFile, DriverName,
     SystemNameFormat, SystemFileTable},
    {DiskKind::Scenario, ScenarioDiskSignature, sizeof ScenarioDiskSignature,
     MessageId::ScenarioDiskMessage, "scenario", nullptr, nullptr,
     ScenarioNameFormat, ScenarioFileTable},
    {DiskKind::Campaign, CampaignDiskSignature, sizeof CampaignDiskSignature,
     MessageId::CampaignDiskMessage, "campaign", nullptr, nullptr,
     CampaignNameFormat, CampaignFileTable},
};

const DiskKindRow& KindRow(DiskKind kind) {
  return DiskKinds[static_cast<int32_t>(kind)];
}

bool RecognizeDisk(const uint8_t* sector, DiskKind* kind) {
  for (const DiskKindRow& row : DiskKinds) {
    // Compares up to 32 bytes, the longest signature, so the caller must supply at least that many
    // whichever kind the disk is.
    if (std::memcmp(sector, row.signature,
                    static_cast<size_t>(row.signatureSize)) == 0) {
      *kind = row.kind;
      return true;
    }
  }
  return false;
}

namespace {

constexpr int32_t SectorSize = 128 << SizeCode;
constexpr int32_t SectorsPerTrack = LastSector - FirstSector + 1;

// The rows of a table, its terminator left out.
template <size_t Size>
constexpr int32_t RowCount(const FileEntry (&)[Size]) {
  return static_cast<int32_t>(Size) - 1;
}

// A lead file and any table's rows fit CataloguedFiles' room.
static_assert(1 + RowCount(SystemFileTable) <= MaxKindFiles &&
                  1 + RowCount(ScenarioFileTable) <= MaxKindFiles &&
                  1 + RowCount(CampaignFileTable) <= MaxKindFiles,
              "a kind's files fit MaxKindFiles");

bool TableCovers(const FileEntry* table, int32_t track, int32_t sector) {
  for (int32_t j = 0; table[j].size != 0; ++j)
    if (RunCovers(table[j], track, sector)) return true;
  return false;
}

}  // namespace

bool RunCovers(const FileEntry& entry, int32_t track, int32_t sector) {
  // Without this test sector 17 of track 7 would get the same linear number as sector 1 of track
  // 8, 128.
  if (sector < FirstSector || sector > LastSector) return false;
  const int32_t first =
      entry.track * SectorsPerTrack + entry.sector - FirstSector;
  // Rounds up to whole sectors. Entry {25, 13, 1532} starts at linear sector 25 * 16 + 12 = 412
  // and takes 6, so it runs to 417, which is sector 2 of track 26.
  const int32_t count = (HeaderSkip + entry.size + SectorSize - 1) / SectorSize;
  const int32_t at = track * SectorsPerTrack + sector - FirstSector;
  return at >= first && at < first + count;
}

bool CatalogueUses(DiskKind kind, int32_t track, int32_t sector) {
  if (sector < FirstSector || sector > LastSector) return false;
  // No table lists this sector, yet recognition needs it on a disk of whatever kind.
  if (track == IdTrack && sector == IdSector) return true;
  const DiskKindRow& row = KindRow(kind);
  return (row.lead != nullptr && RunCovers(*row.lead, track, sector)) ||
         TableCovers(row.table, track, sector);
}

int32_t CataloguedFiles(DiskKind kind, CataloguedFile* files) {
  const DiskKindRow& row = KindRow(kind);
  int32_t count = 0;
  if (row.lead != nullptr) {
    std::snprintf(files[count].name, sizeof files[count].name, "%s",
                  row.leadName);
    files[count++].entry = *row.lead;
  }
  // j numbers table rows only, while count also includes the lead file: the system disk gives
  // DRIVER, then MUS000 to MUS005, 7 files in all.
  for (int32_t j = 0; row.table[j].size != 0; ++j) {
    std::snprintf(files[count].name, sizeof files[count].name, row.nameFormat,
                  static_cast<int>(j));
    files[count++].entry = row.table[j];
  }
  return count;
}

// The cast holds because DiskKind runs from 0 to 2 and DiskFinding's own values start at
// DiskKindCount, 3.
DiskFinding FindingOf(DiskKind kind) { return static_cast<DiskFinding>(kind); }

bool KindOf(DiskFinding finding, DiskKind* kind) {
  const int32_t value = static_cast<int32_t>(finding);
  // Rejects NoIdSector (3) and OtherBytes (4) before the cast back.
  if (value < 0 || value >= DiskKindCount) return false;
  *kind = static_cast<DiskKind>(value);
  return true;
}

}  // namespace tool
