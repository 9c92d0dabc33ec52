// The observer set for the run.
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

}  // namespace tool
