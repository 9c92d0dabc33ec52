// The shared part of every kind: the walk of a file's allocation, bounded
// by the disk's clusters, the verdict on its sectors, and its reads.
#include "fs/file_system.h"

#include <cstring>

namespace fs {

using d88::Error;

namespace {

// How much worse one state is than another: a broken allocation above a
// failed sector above a sector held twice.
int Rank(int32_t state) {
  switch (state) {
    case D88_FS_BROKEN:
      return 3;
    case D88_FS_FAILED:
      return 2;
    case D88_FS_TWICE:
      return 1;
  }
  return 0;
}

int32_t StateOf(Verdict verdict) {
  switch (verdict) {
    case Verdict::Failed:
      return D88_FS_FAILED;
    case Verdict::Twice:
      return D88_FS_TWICE;
    case Verdict::Missing:
      return D88_FS_BROKEN;
    case Verdict::Fine:
      break;
  }
  return D88_FS_COMPLETE;
}

}  // namespace

d88_fs_entry FileSystem::BlankEntry(int32_t parent) {
  d88_fs_entry entry;
  std::memset(&entry, 0, sizeof entry);
  entry.user = -1;
  entry.parent = parent;
  return entry;
}

d88::Error FileSystem::Open(d88::Core& image, int disk, int fsKind) {
  core = &image;
  const Error loaded = volume.Load(image, disk);
  if (loaded != Error::Ok) return loaded;
  using Reader = Error (*)(FileSystem&, bool);
  // The order in which D88_FS_AUTO tries the kinds: the most telling
  // structures first (a boot sector's parameter block, then the fixed
  // system track of N88-BASIC, Hu-BASIC's FAT, F-BASIC's ID and FAT, and
  // last CP/M, which has nothing but its directory to tell it by).
  struct Known {
    int kind;
    Reader open;
  };
  static const Known known[] = {{D88_FS_FAT12, OpenFat12},
                                {D88_FS_N88, OpenN88},
                                {D88_FS_HUBASIC, OpenHuBasic},
                                {D88_FS_FBASIC, OpenFBasic},
                                {D88_FS_CPM, OpenCpm}};
  for (const Known& each : known) {
    if (fsKind != D88_FS_AUTO && fsKind != each.kind) continue;
    const Error opened = each.open(*this, fsKind == D88_FS_AUTO);
    allocation = nullptr;
    if (opened != Error::NoFs) return opened;
  }
  return fsKind >= D88_FS_AUTO && fsKind <= D88_FS_FBASIC ? Error::NoFs
                                                          : Error::Argument;
}

void FileSystem::Begin(int fsKind, int32_t sectorBytes,
                       const Allocation* table) {
  kind = fsKind;
  sectorSize = sectorBytes;
  allocation = table;
  entries.Clear();
  spans.Clear();
  sectors.Clear();
  verdicts.Clear();
  findings.Clear();
  owners.Clear();
  // Room for the sectors of a full disk at once, within a bound; a failure
  // here is none: the lists grow as they go.
  const int64_t most = static_cast<int64_t>(table->clusters) *
                       static_cast<int64_t>(table->sectorsPerCluster);
  const size_t room = most > 0 && most < (1 << 15)
                          ? static_cast<size_t>(most)
                          : static_cast<size_t>(1 << 15);
  sectors.Reserve(room);
  verdicts.Reserve(room);
}

bool FileSystem::ReadRun(const FileSector* run, int32_t count, int32_t size,
                         uint8_t* dest) {
  bool whole = true;
  Error error = Error::Ok;
  volume.Forget();
  for (int32_t i = 0; i < count; ++i) {
    d88_fs_sector id;
    const Verdict verdict =
        volume.Read(run[i].track, run[i].r, dest + i * size, size, &id, &error);
    if (verdict == Verdict::Missing) whole = false;
  }
  return whole;
}

bool FileSystem::AddFinding(int32_t findingKind, int32_t entry, int32_t cluster,
                            uint32_t value, const d88_fs_sector* sector) {
  d88_fs_finding finding;
  std::memset(&finding, 0, sizeof finding);
  finding.kind = findingKind;
  finding.entry = entry;
  finding.cluster = cluster;
  finding.value = value;
  finding.sector.track = -1;
  if (sector != nullptr) finding.sector = *sector;
  return findings.Push(finding);
}

bool FileSystem::MarkBad(d88_fs_entry& entry, int32_t state,
                         const d88_fs_sector& id) {
  if (Rank(state) > Rank(entry.state)) entry.state = state;
  if (entry.bad_count < D88_FS_BAD_SECTORS) entry.bad[entry.bad_count] = id;
  if (entry.bad_count < INT32_MAX) ++entry.bad_count;
  return true;
}

bool FileSystem::TakeCluster(d88_fs_entry& entry, int32_t index,
                             int32_t cluster, int32_t used) {
  FileSector run[MaxClusterSectors];
  int32_t count = allocation->Sectors(cluster, run);
  if (count > used) count = used;
  for (int32_t i = 0; i < count; ++i) {
    d88_fs_sector id;
    const Verdict verdict =
        volume.Judge(run[i].track, run[i].r, sectorSize, &id);
    if (!sectors.Push(run[i]) || !verdicts.Push(verdict)) return false;
    if (verdict == Verdict::Fine) continue;
    MarkBad(entry, StateOf(verdict), id);
    const int32_t finding = verdict == Verdict::Missing
                                ? D88_FS_SECTOR_MISSING
                                : D88_FS_FILE_ON_FAILED_SECTOR;
    if (!AddFinding(finding, index, cluster, 0, &id)) return false;
  }
  return true;
}

bool FileSystem::AddFile(d88_fs_entry& entry, int32_t first, int64_t stored) {
  const int32_t index = entries.Count();
  Span span = {sectors.Count(), 0};
  entry.state = D88_FS_COMPLETE;
  entry.bad_count = 0;
  if (owners.Count() == 0 && allocation->clusters > 0) {
    if (!owners.Resize(static_cast<size_t>(allocation->clusters))) return false;
    for (int32_t c = 0; c < allocation->clusters; ++c) owners[c] = -1;
  }
  // Each step takes a cluster no file held before, so that the walk ends
  // within the disk's clusters whatever the table says.
  int32_t cluster = first;
  for (int32_t step = 0; cluster >= 0; ++step) {
    const bool outside =
        cluster < allocation->firstData || cluster >= allocation->clusters;
    int32_t finding = 0;
    Link link = {Link::Invalid, 0};
    if (outside) {
      finding = step == 0 ? D88_FS_ENTRY_NOWHERE : D88_FS_CLUSTER_PAST_DISK;
    } else if (owners[cluster] == index) {
      finding = D88_FS_CHAIN_LOOP;
    } else if (owners[cluster] >= 0) {
      finding = D88_FS_CLUSTER_SHARED;
    } else {
      link = allocation->Follow(cluster);
      if (link.what == Link::Free || link.what == Link::Reserved)
        finding = D88_FS_ENTRY_NOWHERE;
      else if (link.what == Link::Invalid)
        finding = D88_FS_CLUSTER_PAST_DISK;
    }
    if (finding != 0) {
      entry.state = D88_FS_BROKEN;
      if (!AddFinding(finding, index, cluster, 0, nullptr)) return false;
      break;
    }
    owners[cluster] = index;
    const bool last = link.what == Link::End;
    const int32_t used = last && link.value < allocation->sectorsPerCluster
                             ? link.value
                             : allocation->sectorsPerCluster;
    if (!TakeCluster(entry, index, cluster, used)) return false;
    if (last) break;
    cluster = link.value;
  }
  span.count = sectors.Count() - span.first;
  const uint64_t allocated =
      static_cast<uint64_t>(span.count) * static_cast<uint64_t>(sectorSize);
  entry.size_stored = stored >= 0 ? 1 : 0;
  entry.size = stored >= 0 ? static_cast<uint64_t>(stored) : allocated;
  if (entry.size > allocated) entry.state = D88_FS_BROKEN;
  return entries.Push(entry) && spans.Push(span);
}

bool FileSystem::End() {
  if (allocation == nullptr) return true;
  for (int32_t c = allocation->firstData; c < allocation->clusters; ++c) {
    const Link link = allocation->Follow(c);
    if (link.what != Link::Next && link.what != Link::End) continue;
    if (owners.Count() > c && owners[c] >= 0) continue;
    if (!AddFinding(D88_FS_CLUSTER_LOST, -1, c, 0, nullptr)) return false;
  }
  allocation = nullptr;
  return true;
}

bool FileSystem::EntryBytes(int32_t i, d88::Array<uint8_t>* out) {
  const Span span = spans[i];
  const size_t size =
      static_cast<size_t>(span.count) * static_cast<size_t>(sectorSize);
  if (!out->Resize(size)) return false;
  ReadRun(sectors.Data() + span.first, span.count, sectorSize, out->Data());
  return true;
}

d88::Error FileSystem::Read(int32_t i, uint8_t* dest, size_t max, size_t* size,
                            d88_report* report) {
  *report = {-1, -1, -1, -1};
  *size = 0;
  if (i < 0 || i >= entries.Count() || entries[i].type == D88_FS_DIRECTORY)
    return Error::Argument;
  const d88_fs_entry& entry = entries[i];
  const Span span = spans[i];
  const uint64_t total = entry.size;
  *size = static_cast<size_t>(total);
  const uint64_t wanted = max < total ? max : total;
  volume.Forget();
  uint8_t buffer[1024];
  Error error = Error::Ok;
  bool missing = false;
  uint64_t placed = 0;
  for (int32_t s = 0; s < span.count && placed < wanted; ++s) {
    const FileSector& sector = sectors[span.first + s];
    // Whole sectors straight into the caller's room, the last part through
    // a sector's own.
    const bool whole = wanted - placed >= static_cast<uint64_t>(sectorSize);
    uint8_t* into = whole ? dest + placed : buffer;
    const Verdict verdict = verdicts[span.first + s];
    volume.Copy(sector.track, sector.r, into, sectorSize, &error);
    if (verdict == Verdict::Missing) missing = true;
    if (verdict == Verdict::Failed && report->failed_track < 0) {
      report->failed_track = sector.track;
      report->failed_sector = sector.r;
    }
    if (verdict == Verdict::Twice && report->duplicate_track < 0) {
      report->duplicate_track = sector.track;
      report->duplicate_sector = sector.r;
    }
    uint64_t take = static_cast<uint64_t>(sectorSize);
    if (take > wanted - placed) take = wanted - placed;
    if (!whole) std::memcpy(dest + placed, buffer, static_cast<size_t>(take));
    placed += take;
  }
  if (placed < wanted) {
    // The entry's byte count runs past its allocation.
    std::memset(dest + placed, 0, static_cast<size_t>(wanted - placed));
    missing = true;
  }
  if (error != Error::Ok) return error;
  return missing ? Error::NoSector : Error::Ok;
}

}  // namespace fs
