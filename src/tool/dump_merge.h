// Dumps of one disk of the set merged sector by sector with libd88
// (d88_merge): what the merge took from where, each sector named by the
// catalogued file that reads it, and which files each dump alone gives
// otherwise. The page's account and the dropped run's window both tell a
// merge from here.
#ifndef TOOL_DUMP_MERGE_H_
#define TOOL_DUMP_MERGE_H_

#include <cstdint>

#include "d88/d88.h"
#include "tool/catalogue.h"

namespace tool {

constexpr int32_t MaxDumps = D88_MAX_DUMPS;

// One sector the merge mended, found in conflict or left bad.
struct MergedSector {
  int what = D88_MERGE_MENDED;  // an enum d88_merge_what
  int32_t track = 0;
  int c = 0, h = 0, r = 0, n = 0;
  int taken = 0;      // the dump whose copy was taken, from 0
  uint64_t good = 0;  // bit i: dump i holds a good copy
  // The file whose run reads it (an index into the kind's files), or -1.
  int32_t file = -1;
  // A conflict of two good copies, one dump each: the first dump's was
  // taken, and only a third dump could tell which is right.
  bool oneToOne = false;
};

// One merge of a kind's dumps. Holds the merged image and the report until
// it is destroyed or merges again: not copyable.
class DumpMerge {
 public:
  DumpMerge() = default;
  ~DumpMerge();
  DumpMerge(const DumpMerge&) = delete;
  DumpMerge& operator=(const DumpMerge&) = delete;

  // Merges `dumps` (`count`, 2 to MaxDumps: one-disk images of a disk of
  // `kind`, in the order they were given), which stay the caller's. False
  // when they could not be merged: Error and ErrorSector say why.
  bool Merge(d88_image* const* dumps, int32_t count, DiskKind kind);

  // Why the last Merge failed: a d88_error_code (D88_ERR_GEOMETRY for
  // dumps of another layout), 0 after one that succeeded.
  int Error() const { return error; }
  // The sector where the dumps part (D88_ERR_GEOMETRY), into `at`; false
  // where none is named.
  bool ErrorSector(d88_record* at) const;

  // The merged image, owned here; nullptr before a merge succeeds.
  d88_image* Merged() const { return merged; }
  int32_t DumpCount() const { return dumpCount; }
  d88_merge_summary Totals() const;

  int32_t SectorCount() const;
  // Sector `i` of the report, 0 <= i < SectorCount().
  MergedSector Sector(int32_t i) const;

  // The kind's files in the order the tool cuts them.
  int32_t FileCount() const { return fileCount; }
  const CataloguedFile& File(int32_t i) const { return files[i]; }
  // Bit d set: dump d alone gives file `i` otherwise than the merged disk
  // (other bytes, or a failed read recorded where the merged disk has
  // none).
  uint64_t Differs(int32_t i) const { return differs[i]; }

 private:
  void Clear();

  d88_image* merged = nullptr;
  d88_merge_report* report = nullptr;
  int error = 0;
  bool errorAt = false;
  d88_record errorSector = {};
  int32_t dumpCount = 0;
  DiskKind kind = DiskKind::System;
  CataloguedFile files[MaxKindFiles] = {};
  int32_t fileCount = 0;
  uint64_t differs[MaxKindFiles] = {};
};

// The number of dumps in `dumps` (bit i: dump i).
int32_t DumpsIn(uint64_t dumps);

}  // namespace tool

#endif  // TOOL_DUMP_MERGE_H_
