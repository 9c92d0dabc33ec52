// The core's image opened, its disks and their headers, and its check.
#include "d88/core.h"

#include <cstring>

#include "d88/image_check.h"

namespace d88 {

namespace {

// A program over the library lists and reads whole images: a file is read
// this much at a time rather than a track at a time.
constexpr int32_t FileReadAhead = 256 * 1024;

}  // namespace

bool Core::OpenFile(const platform::PathChar* path) {
  if (!reader.Open(path)) return false;
  reader.SetReadAhead(FileReadAhead);
  CountDisks(true);
  return true;
}

void Core::OpenMemory(const uint8_t* bytes, size_t size) {
  memory = platform::MemorySource(bytes, size);
  reader.Open(memory);
  CountDisks(true);
}

void Core::OpenNew() {
  notAnImage = false;
  edits.Start(nullptr, 0, false);
  Reread();
}

bool Core::FaultSector(d88_record* out) const {
  if (!faultNamed) return false;
  *out = fault;
  return true;
}

void Core::NameFault(int disk, int track, uint8_t c, uint8_t h, uint8_t r,
                     uint8_t n, int index) {
  fault = d88_record();
  fault.disk = disk;
  fault.track = track;
  fault.c = c;
  fault.h = h;
  fault.r = r;
  fault.n = n;
  fault.index = index;
  faultNamed = true;
}

Error Core::GetDisk(int disk, d88_disk_info* info) {
  Begin();
  if (disk < 0 || disk >= diskCount) return Done(Error::Argument);
  DiskInfo found;
  // Reading a header moves only the stream's position, which every read
  // sets anew.
  if (!reader.GetDisk(disk, &found)) return Done(Error::Io);
  static_assert(sizeof info->name == sizeof found.name, "one name size");
  std::memcpy(info->name, found.name, sizeof info->name);
  info->media = found.media;
  info->write_protected = found.writeProtected ? 1 : 0;
  info->offset = static_cast<uint64_t>(found.offset);
  info->size = static_cast<uint32_t>(found.size);
  info->header_size = static_cast<uint32_t>(found.headerSize);
  return Error::Ok;
}

Error Core::DiskHeader(int disk, uint8_t* header) {
  Begin();
  if (disk < 0 || disk >= diskCount) return Done(Error::Argument);
  return reader.ReadDiskHeader(disk, header) ? Error::Ok : Done(Error::Io);
}

Error Core::TrackOffset(int disk, int track, uint32_t* offset) {
  Begin();
  *offset = 0;
  const Error selected = SelectTrack(disk, track);
  if (selected != Error::Ok) return selected;
  *offset = static_cast<uint32_t>(reader.TrackOffset(track));
  return Error::Ok;
}

Error Core::Check(d88_finding* findings, int max, int* count) {
  Begin();
  struct Into {
    d88_finding* findings;
    int max;
  } into = {findings, max};
  const CheckFindingVisitor write = [](const CheckFinding& finding,
                                       int32_t index, void* context) {
    Into* to = static_cast<Into*>(context);
    if (index >= to->max) return;
    d88_finding& out = to->findings[index];
    out.kind = static_cast<int>(finding.kind);
    out.disk = finding.disk;
    out.track = finding.track;
    out.record = finding.record;
    out.offset = static_cast<uint64_t>(finding.offset);
    out.value = finding.value;
  };
  // The findings of the file as a whole, about none of its disks.
  CheckFinding file;
  int64_t length = 0;
  bool found = true;
  if (notAnImage) {
    file.kind = FindingKind::NotAnImage;
    length = reader.ImageSize();
    *count = 0;
  } else {
    *count = CheckImage(reader, diskCount, write, &into);
    file.kind = FindingKind::TrailingZeros;
    found = TrailingZeros(&file.offset, &length);
  }
  if (found) {
    file.value = length > UINT32_MAX || length < 0
                     ? UINT32_MAX
                     : static_cast<uint32_t>(length);
    write(file, (*count)++, &into);
  }
  // A cut file is what the findings tell of; a failed read is an error.
  const bool failed = reader.Trouble() == ReadTrouble::Failed;
  reader.ClearTrouble();
  return failed ? Error::Io : Error::Ok;
}

}  // namespace d88
