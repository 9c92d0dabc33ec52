// What the dump itself recorded about the sectors that one read delivered.
#ifndef D88_SECTOR_REPORT_H_
#define D88_SECTOR_REPORT_H_

#include <cstdint>

namespace d88 {

// What the dump itself recorded about the sectors that one ReadSector or
// ReadSectors call delivered (each call starts afresh). A sector is
// named by its track index and its sector number R; -1 for none.
struct SectorReport {
  // The first delivered sector whose status records a failed read: any
  // but StatusReadFine and StatusDeletedData.
  int32_t failedTrack = -1;
  int32_t failedSector = -1;
  // The first delivered sector whose ID (C, H, R, N) appears again later
  // on its track with other data: another data length, or other bytes
  // where the read delivered them. A copy that differs only in its status
  // is no such duplicate. The first record is the one delivered.
  int32_t duplicateTrack = -1;
  int32_t duplicateSector = -1;

  bool Failed() const { return failedTrack >= 0; }
  bool Duplicated() const { return duplicateTrack >= 0; }
};

}  // namespace d88

#endif  // D88_SECTOR_REPORT_H_
