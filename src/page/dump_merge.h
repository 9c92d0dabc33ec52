// Dumps of one disk of the set, held in separate files, merged sector by
// sector with libd88 (d88_merge), with an account of what the merge took
// from where and which files it changed.
#ifndef PAGE_DUMP_MERGE_H_
#define PAGE_DUMP_MERGE_H_

#include <cstdint>
#include <cstdio>

#include "tool/catalogue.h"

namespace page {

// Merges the one-disk images at `paths` (`count` of them, 2 to 64: dumps
// of a disk of `kind`, in the order their files were chosen) and saves the
// merged image to `mergedPath`; writes to `out` the merge's account as
// JSON (docs/account.md): each sector the merge mended, found in conflict
// or left bad, with the catalogued file that reads it, and for each file
// of the kind the dumps that alone give it otherwise (other bytes, or a
// failed read recorded where the merged disk has none). Returns true
// when the merged image was saved; false when the dumps could not be
// merged (the account says why: another geometry, say) or a file could not
// be read or written.
bool MergeDumps(const char* const* paths, int32_t count, tool::DiskKind kind,
                const char* mergedPath, std::FILE* out);

}  // namespace page

#endif  // PAGE_DUMP_MERGE_H_
