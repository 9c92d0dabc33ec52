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

DiskFinding FindingOf(DiskKind kind) { return KindRow(kind).finding; }

bool KindOf(DiskFinding finding, DiskKind* kind) {
  for (const DiskKindRow& row : DiskKinds) {
    if (row.finding == finding) {
      *kind = row.kind;
      return true;
    }
  }
  return false;
}

}  // namespace tool
