// The observer set for the run, and the findings of the kinds of the set.
#include "tool/walk_observer.h"

namespace tool {

namespace {

class Silent final : public WalkObserver {};

Silent silent;
WalkObserver* current = &silent;

}  // namespace

void SetWalkObserver(WalkObserver* observer) {
  current = observer != nullptr ? observer : &silent;
}

WalkObserver& Observer() { return *current; }

bool HasObserver() { return current != &silent; }

DiskFinding FindingOf(DiskKind kind) { return static_cast<DiskFinding>(kind); }

bool KindOf(DiskFinding finding, DiskKind* kind) {
  const int32_t value = static_cast<int32_t>(finding);
  if (value < 0 || value >= DiskKindCount) return false;
  *kind = static_cast<DiskKind>(value);
  return true;
}

}  // namespace tool
