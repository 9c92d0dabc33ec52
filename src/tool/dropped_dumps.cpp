// Each kind's dumps copied out of the dropped images, and their merge.
#include "tool/dropped_dumps.h"

#include "d88/d88.h"
#include "platform/memory_source.h"
#include "tool/tool_state.h"

namespace tool {

namespace {

// D88's bound on a disk's tracks, and more records than a track of the
// set's disks ever holds (a record takes 16 bytes of the track at least).
constexpr int MaxTracks = 164;
constexpr int MaxTrackRecords = 1024;

struct KindDumps {
  d88_image* copies[MaxDumps];
  platform::PathChar names[MaxDumps][MaxDumpNameSize];
  int32_t count;
  int32_t firstImage, firstDisk, lastImage;
  DumpState state;
};

KindDumps dumps[DiskKindCount];
DumpMerge merges[DiskKindCount];
// A disk's bytes as they are read for its copy, and a merged disk's.
uint8_t diskBytes[MaxDumpDiskBytes];
platform::MemorySource mergedSource(diskBytes, 0);

int KindIndex(DiskKind kind) { return static_cast<int>(kind); }

// A copy of disk 0 of the `size` bytes at `bytes` in a handle of its own,
// track by track, so that a cut disk keeps what it holds; nullptr when
// it cannot be made.
d88_image* CopyDisk(const uint8_t* bytes, size_t size) {
  d88_image* from = d88_open_memory(bytes, size);
  d88_disk_info info;
  if (from == nullptr || d88_disk_count(from) < 1 ||
      d88_get_disk(from, 0, &info) != 1) {
    d88_close(from);
    return nullptr;
  }
  d88_image* copy = d88_new();
  bool copied = copy != nullptr && d88_add_disk(copy, info.name, info.media,
                                                info.write_protected) == 0;
  static d88_record records[MaxTrackRecords];
  static const void* data[MaxTrackRecords];
  for (int track = 0; copied && track < MaxTracks; ++track) {
    int count = d88_track_records(from, 0, track, records, MaxTrackRecords);
    if (count <= 0) continue;
    if (count > MaxTrackRecords) count = MaxTrackRecords;
    for (int i = 0; i < count; ++i) {
      size_t length = 0;
      data[i] = d88_record_data(from, &records[i], &length);
      // A record that the end of a cut disk breaks keeps what it holds.
      if (data[i] == nullptr) length = 0;
      if (length < records[i].length)
        records[i].length = static_cast<uint16_t>(length);
    }
    copied = d88_set_track(copy, 0, track, records, data, count) == 1;
  }
  d88_close(from);
  if (!copied) {
    d88_close(copy);
    return nullptr;
  }
  return copy;
}

// The bytes of the selected disk of Image, from its offset to its size
// field's end or the image's, into diskBytes; how many, 0 when they are
// more than MaxDumpDiskBytes or cannot be read.
int32_t ReadSelectedDisk() {
  d88::DiskInfo info;
  platform::ByteSource* source = Image.Source();
  if (source == nullptr || !Image.GetDisk(Image.CurrentDisk(), &info) ||
      info.size <= 0)
    return 0;
  int64_t size = info.size;
  if (Image.ImageSize() - info.offset < size)
    size = Image.ImageSize() - info.offset;
  if (size <= 0 || size > MaxDumpDiskBytes) return 0;
  const int32_t want = static_cast<int32_t>(size);
  return source->ReadAt(info.offset, diskBytes, want) == want ? want : 0;
}

void CopyName(const platform::PathChar* name, platform::PathChar* to) {
  int32_t i = 0;
  for (; name[i] != 0 && i + 1 < MaxDumpNameSize; ++i) to[i] = name[i];
  to[i] = 0;
}

}  // namespace

void ForgetDumps() {
  for (int k = 0; k < DiskKindCount; ++k) {
    for (int32_t i = 0; i < dumps[k].count; ++i) {
      d88_close(dumps[k].copies[i]);
      dumps[k].copies[i] = nullptr;
    }
    dumps[k].count = 0;
    dumps[k].state = DumpState::Single;
    // A merge of no dumps fails, and frees the last one's image.
    merges[k].Merge(nullptr, 0, DiskKind::System);
  }
}

bool GatherDumps(int32_t ordinal, const platform::PathChar* name) {
  int32_t last[DiskKindCount] = {-1, -1, -1};
  bool found = false;
  for (int32_t i = 0; i < Image.DiskCount(); ++i) {
    Image.SelectDisk(i);
    Image.SetSectorRange(FirstSector, LastSector);
    DiskKind kind;
    if (Image.ReadSectors(IdTrack, IdCylinder, IdHead, IdSector, IdSizeCode,
                          TransferBuffer, IdSectorSize) == IdSectorSize &&
        RecognizeDisk(TransferBuffer, &kind)) {
      last[KindIndex(kind)] = i;
      found = true;
    }
  }
  for (int k = 0; k < DiskKindCount; ++k) {
    KindDumps& kind = dumps[k];
    if (last[k] < 0 || kind.count == MaxDumps) continue;
    Image.SelectDisk(last[k]);
    const int32_t size = ReadSelectedDisk();
    d88_image* copy = size > 0 ? CopyDisk(diskBytes, size) : nullptr;
    if (copy == nullptr) continue;
    if (kind.count == 0) {
      kind.firstImage = ordinal;
      kind.firstDisk = last[k];
    }
    kind.lastImage = ordinal;
    kind.copies[kind.count] = copy;
    CopyName(name, kind.names[kind.count]);
    ++kind.count;
  }
  return found;
}

void MergeDumps() {
  for (int k = 0; k < DiskKindCount; ++k) {
    KindDumps& kind = dumps[k];
    if (kind.count < 2) continue;
    // A merged disk that would not fit the buffer it is read from is
    // none: its dumps are walked as they are.
    const bool merged =
        merges[k].Merge(kind.copies, kind.count, static_cast<DiskKind>(k)) &&
        d88_save_memory(merges[k].Merged(), nullptr, 0) <= sizeof diskBytes;
    kind.state = merged ? DumpState::Merged : DumpState::Failed;
    for (int32_t i = 0; i < kind.count; ++i) {
      d88_close(kind.copies[i]);
      kind.copies[i] = nullptr;
    }
  }
}

DumpState DumpStateOf(DiskKind kind) { return dumps[KindIndex(kind)].state; }
const DumpMerge& MergeOf(DiskKind kind) { return merges[KindIndex(kind)]; }
int32_t DumpCountOf(DiskKind kind) { return dumps[KindIndex(kind)].count; }

const platform::PathChar* DumpName(DiskKind kind, int32_t i) {
  return dumps[KindIndex(kind)].names[i];
}

int32_t FirstDumpImage(DiskKind kind) {
  return dumps[KindIndex(kind)].firstImage;
}
int32_t FirstDumpDisk(DiskKind kind) {
  return dumps[KindIndex(kind)].firstDisk;
}
int32_t LastDumpImage(DiskKind kind) {
  return dumps[KindIndex(kind)].lastImage;
}

bool OpenMergedDisk(DiskKind kind) {
  Image.Open(nullptr);
  d88_image* merged = merges[KindIndex(kind)].Merged();
  if (DumpStateOf(kind) != DumpState::Merged || merged == nullptr) return false;
  const size_t size = d88_save_memory(merged, diskBytes, sizeof diskBytes);
  if (size == 0 || size > sizeof diskBytes) return false;
  mergedSource = platform::MemorySource(diskBytes, size);
  if (!Image.Open(mergedSource) || !Image.SelectDisk(0)) {
    Image.Open(nullptr);
    return false;
  }
  Image.SetSectorRange(FirstSector, LastSector);
  return true;
}

}  // namespace tool
