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

DiskFinding FindingOf(DiskKind kind) {
  switch (kind) {
    case DiskKind::System:
      return DiskFinding::System;
    case DiskKind::Scenario:
      return DiskFinding::Scenario;
    case DiskKind::Campaign:
      return DiskFinding::Campaign;
  }
  return DiskFinding::OtherBytes;
}

bool KindOf(DiskFinding finding, DiskKind* kind) {
  switch (finding) {
    case DiskFinding::System:
      *kind = DiskKind::System;
      return true;
    case DiskFinding::Scenario:
      *kind = DiskKind::Scenario;
      return true;
    case DiskFinding::Campaign:
      *kind = DiskKind::Campaign;
      return true;
    case DiskFinding::NoIdSector:
    case DiskFinding::OtherBytes:
      break;
  }
  return false;
}

}  // namespace tool
