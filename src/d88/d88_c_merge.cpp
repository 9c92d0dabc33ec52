// The C interface's merge of several dumps of one disk, and its report.
#include <cerrno>

#include "d88/c_handle.h"

using d88::Error;
using d88::Leave;
using d88::Start;

extern "C" {

// A failed merge gives back no image, so its error is kept in the first dump's handle; errno is
// set here only when that handle cannot be used. On success the caller owns the merged image and,
// if asked for, the report.
d88_image* d88_merge(d88_image* const* dumps, int count,
                     d88_merge_report** report) {
  if (report != nullptr) *report = nullptr;
  d88_image* first = dumps != nullptr && count > 0 ? dumps[0] : nullptr;
  if (Start(first) == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  d88::Core* cores[D88_MAX_DUMPS];
  // The count is checked before the loop because `cores` has just D88_MAX_DUMPS entries. A count
  // of 1 is refused, and the first null dump ends the loop.
  bool given = count >= 2 && count <= D88_MAX_DUMPS;
  for (int d = 0; given && d < count; ++d) {
    given = dumps[d] != nullptr;
    if (given) cores[d] = &dumps[d]->core;
  }
  if (!given) {
    Leave(first, Error::Argument);
    return nullptr;
  }
  d88_merge_report* made = d88::NewHandle<d88_merge_report>();
  d88_image* merged = d88::NewHandle<d88_image>();
  // Either allocation may have failed alone, so both are given back; FreeHandle is passed the null
  // one too.
  if (made == nullptr || merged == nullptr) {
    d88::FreeHandle(made);
    d88::FreeHandle(merged);
    Leave(first, Error::Memory);
    return nullptr;
  }
  merged->core.OpenNew();
  const Error merging = d88::Merge(cores, count, &merged->core, &made->rep);
  Leave(first, first->core.Done(merging));
  if (merging != Error::Ok) {
    d88::FreeHandle(made);
    d88::FreeHandle(merged);
    return nullptr;
  }
  if (report != nullptr)
    *report = made;
  else
    d88::FreeHandle(made);
  return merged;
}

int d88_merge_count(const d88_merge_report* report) {
  return report != nullptr ? report->rep.sectors.Count() : 0;
}

// Valid indexes run from 0 to the count less one: with 3 entries, 3 returns 0 and leaves `out`
// untouched.
int d88_merge_entry(const d88_merge_report* report, int i,
                    d88_merge_sector* out) {
  if (report == nullptr || out == nullptr || i < 0 ||
      i >= report->rep.sectors.Count())
    return 0;
  *out = report->rep.sectors[i];
  return 1;
}

int d88_merge_totals(const d88_merge_report* report, d88_merge_summary* out) {
  if (report == nullptr || out == nullptr) return 0;
  *out = report->rep.summary;
  return 1;
}

void d88_merge_free(d88_merge_report* report) { d88::FreeHandle(report); }

}  // extern "C"
