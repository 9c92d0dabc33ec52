// libFuzzer target: the C interface over any bytes.
//
// Reads, from memory: every disk, every track's records, every record read
// three ways, a sector read and a run, a whole track, and the check,
// holding the interface's promises: no record outside its disk's data,
// each disk behind the one before, the same bytes whichever call reads
// them, an error for every failed call.
//
// Edits: the image saved as it was must be the input; then a few edits on
// it (opened from memory, or now and then from a file) picked by the
// input's own last bytes: a sector written, a track set from records made
// of input bytes, a disk formatted, renamed, removed, copied or added, a
// raw disk of a size no geometry has. Each is saved to memory and
// reopened, holding what it promises: a failed one changes nothing, the
// disks around an edited one keep their bytes, a track set walks as the
// walk's rules make of its records, a sector written reads back, and the
// saved image passes the reads above.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "d88/d88.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Check(bool promise) {
  if (!promise) __builtin_trap();
}

uint8_t data[65536];
uint8_t track_data[512 * 1024];
size_t lengths[512];
d88_record records[512];
d88_finding findings[64];

void CheckReads(const uint8_t* bytes, size_t size) {
  d88_image* image = d88_open_memory(bytes, size);
  Check(image != nullptr);
  const int disks = d88_disk_count(image);
  Check(disks >= 0 && disks <= 64);
  for (int disk = -1; disk <= disks; ++disk) {
    d88_disk_info info;
    const int known = d88_get_disk(image, disk, &info);
    Check(known == (disk >= 0 && disk < disks ? 1 : 0));
    if (!known) {
      Check(d88_track_records(image, disk, 0, records, 512) == 0);
      continue;
    }
    Check(std::memchr(info.name, 0, sizeof info.name) != nullptr);
    Check(info.header_size == 688 || info.header_size == 672);
    // Each disk behind the one before, by its size field as stored.
    if (disk > 0) {
      d88_disk_info previous;
      Check(d88_get_disk(image, disk - 1, &previous) == 1 &&
            info.offset == previous.offset + previous.size);
    }
    const uint64_t end = info.offset + info.size;
    for (int track = 0; track < 164; ++track) {
      const int count = d88_track_records(image, disk, track, records, 512);
      Check(count >= 0);
      if (count == 0) Check(d88_error(image) != D88_OK);
      const int whole = d88_read_track(image, disk, track, records, lengths,
                                       512, track_data, sizeof track_data);
      Check(whole == count);
      size_t at = 0;
      bool full = false;
      for (int i = 0; i < count && i < 512; ++i) {
        const d88_record& record = records[i];
        // Never inside the disk's header nor past its end, nor the file's.
        Check(record.offset >= info.offset + info.header_size &&
              record.offset + 16 <= end && record.offset + 16 <= size);
        Check(record.disk == disk && record.track == track &&
              record.index == i);
        const size_t got = d88_read_record(image, &record, data, sizeof data);
        Check(got <= record.length);
        size_t length = 0;
        const void* direct = d88_record_data(image, &record, &length);
        Check(length == got &&
              (got == 0 || std::memcmp(direct, data, got) == 0));
        // Once a record's data finds no room, the rest get none.
        if (!full && at + got <= sizeof track_data) {
          Check(lengths[i] == got &&
                std::memcmp(track_data + at, data, got) == 0);
          at += got;
        } else {
          full = true;
          Check(lengths[i] == 0);
        }
        if (i == 0) {
          const size_t sector =
              d88_read_sector(image, disk, track, record.c, record.h, record.r,
                              record.n, data, sizeof data);
          Check(sector <= record.length);
        }
      }
    }
    Check(d88_read_sectors(image, disk, 0, 0, 0, 1, 1, 1, 16, data, 4096) <=
          4096);
    d88_record found;
    if (d88_find_sector(image, disk, 0, 0, 1, &found))
      Check(found.disk == disk && found.c == 0 && found.h == 0 && found.r == 1);
    else
      Check(d88_error(image) != D88_OK);
    d88_report report;
    Check(d88_last_report(image, &report) == 1);
  }
  const int found = d88_check(image, findings, 64);
  Check(found >= 0);
  for (int i = 0; i < found && i < 64; ++i)
    Check(findings[i].disk >= 0 && findings[i].disk < disks &&
          d88_finding_text(findings[i].kind)[0] != '\0');
  d88_close(image);
}

// The edits' choices: the input's bytes from its end backwards, round again
// when they run out, so that a mutation near the end steers the edits and
// the image's first bytes stay what they were.
class Choices {
 public:
  Choices(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  uint8_t Byte() {
    if (size_ == 0) return 0;
    at_ = (at_ == 0 ? size_ : at_) - 1;
    return bytes_[at_];
  }
  unsigned Word() { return Byte() | unsigned{Byte()} << 8; }
  // 0 to `n` - 1.
  int Below(int n) { return n > 0 ? static_cast<int>(Word() % n) : 0; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

// Data to write: `want` bytes of the input where it has as many, else a
// pattern.
uint8_t pattern[65536];

const uint8_t* DataOf(const uint8_t* bytes, size_t size, size_t want,
                      Choices& choose) {
  if (want <= size) return bytes + choose.Below(static_cast<int>(size - want));
  const uint8_t seed = choose.Byte();
  for (size_t i = 0; i < want; ++i)
    pattern[i] = static_cast<uint8_t>(seed + i * 7);
  return pattern;
}

// The bytes as a file of their own, in memory (memfd), opened by its path:
// nullptr where the system has no such file.
d88_image* OpenAsFile(const uint8_t* bytes, size_t size) {
  const int file = memfd_create("d88_c_fuzz", 0);
  if (file < 0) return nullptr;
  size_t done = 0;
  while (done < size) {
    const ssize_t put = write(file, bytes + done, size - done);
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", file);
  d88_image* image = done == size ? d88_open(path) : nullptr;
  close(file);
  return image;
}

// The image's bytes into `out`, which keeps its room from one input to the
// next: the saves of large images are then no fresh allocations.
void Save(d88_image* image, Bytes& out) {
  const size_t size = d88_save_memory(image, nullptr, 0);
  Check(d88_error(image) == D88_OK);
  out.resize(size);
  Check(d88_save_memory(image, out.data(), out.size()) == size &&
        d88_error(image) == D88_OK);
}

bool Same(const Bytes& a, size_t at, const uint8_t* b, size_t size) {
  return at <= a.size() && a.size() - at >= size &&
         (size == 0 || std::memcmp(a.data() + at, b, size) == 0);
}

// Whether disk `disk` is in the canonical layout: a 688-byte header, then
// its present tracks in order, each walk ending on its last record's count
// where the next track starts, the last where the disk ends.
bool Canonical(d88_image* image, int disk) {
  d88_disk_info info;
  if (!d88_get_disk(image, disk, &info) || info.header_size != 688)
    return false;
  uint64_t at = 688;
  for (int track = 0; track < 164; ++track) {
    const uint32_t offset = d88_track_offset(image, disk, track);
    if (offset == 0) continue;
    if (offset != at) return false;
    const int count = d88_track_records(image, disk, track, records, 512);
    if (count <= 0 || count > 512 || records[count - 1].count != count)
      return false;
    for (int i = 0; i < count; ++i) {
      if (records[i].offset != info.offset + at) return false;
      at += 16 + records[i].length;
    }
  }
  return at == info.size;
}

// The disk `disk` of `before` (at `offset`, `size` bytes) was edited into
// `after`: the bytes around it are as they were.
void CheckAround(const Bytes& before, const Bytes& after, uint64_t offset,
                 uint64_t size) {
  const size_t tail = before.size() - static_cast<size_t>(offset + size);
  Check(after.size() >= offset + tail);
  Check(Same(after, 0, before.data(), static_cast<size_t>(offset)));
  Check(Same(after, after.size() - tail, before.data() + (before.size() - tail),
             tail));
}

// Every record of a disk's tracks as a walk found them, and their data.
struct Listed {
  d88_record record;
  size_t at, length;  // its data in `data`
};
struct DiskListing {
  std::vector<Listed> records;  // track by track
  size_t first[165];            // where track t's start in `records`
  Bytes data;
};

void ListDisk(d88_image* image, int disk, DiskListing& out) {
  out.records.clear();
  out.data.clear();
  for (int track = 0; track < 164; ++track) {
    out.first[track] = out.records.size();
    const int count = d88_track_records(image, disk, track, records, 512);
    for (int i = 0; i < count && i < 512; ++i) {
      size_t length = 0;
      const uint8_t* bytes = static_cast<const uint8_t*>(
          d88_record_data(image, &records[i], &length));
      out.records.push_back({records[i], out.data.size(), length});
      if (length > 0) out.data.insert(out.data.end(), bytes, bytes + length);
    }
  }
  out.first[164] = out.records.size();
}

// A disk written anew keeps each track's records as the walk found them,
// in order, with their fields and data, on every track but `skip`: they
// lead its walk now (which may run on behind them, as it may have
// before). A record whose data ran past its disk's end keeps what a read
// gave of it, its length field that or as it was.
void CheckKept(d88_image* image, int disk, const DiskListing& before,
               int skip) {
  for (int track = 0; track < 164; ++track) {
    if (track == skip) continue;
    const size_t from = before.first[track];
    const int listed = static_cast<int>(before.first[track + 1] - from);
    if (listed == 0) continue;
    const int count = d88_track_records(image, disk, track, records, 512);
    Check(count >= listed);
    for (int i = 0; i < listed && i < 512; ++i) {
      const Listed& data = before.records[from + i];
      const d88_record& was = data.record;
      const d88_record& now = records[i];
      Check(now.c == was.c && now.h == was.h && now.r == was.r &&
            now.n == was.n && now.count == was.count &&
            now.density == was.density && now.deleted == was.deleted &&
            now.status == was.status && now.index == i &&
            (now.length == was.length || now.length == data.length));
      size_t length = 0;
      const void* bytes = d88_record_data(image, &now, &length);
      Check(
          length >= data.length &&
          (data.length == 0 ||
           std::memcmp(bytes, before.data.data() + data.at, data.length) == 0));
    }
  }
}

struct Track {
  d88_record records[64];
  const void* data[64];
  int count;
};

// The records a walk gives of `set`: up to the one whose count marks it the
// last, or up to one of count 0, which it does not list. `*ended` tells
// whether the set ends the walk itself, or the walk runs on behind it.
int Walked(const Track& set, bool* ended) {
  for (int i = 0; i < set.count; ++i) {
    if (set.records[i].count == 0) {
      *ended = true;
      return i;
    }
    if (set.records[i].count == i + 1) {
      *ended = true;
      return i + 1;
    }
  }
  *ended = set.count == 0;
  return set.count;
}

void CheckTrackAsSet(d88_image* image, int disk, int track, const Track& set) {
  bool ended = false;
  const int listed = Walked(set, &ended);
  const int count = d88_track_records(image, disk, track, records, 512);
  if (ended)
    Check(count == listed);
  else
    Check(count >= listed);
  if (count == 0) Check(d88_error(image) == D88_ERR_NO_SECTOR);
  for (int i = 0; i < listed; ++i) {
    const d88_record& got = records[i];
    const d88_record& want = set.records[i];
    Check(got.c == want.c && got.h == want.h && got.r == want.r &&
          got.n == want.n && got.count == want.count &&
          got.density == want.density && got.deleted == want.deleted &&
          got.status == want.status && got.reserved == 0 &&
          got.length == want.length && got.index == i && got.disk == disk &&
          got.track == track);
    size_t length = 0;
    const void* bytes = d88_record_data(image, &got, &length);
    Check(length == want.length &&
          (length == 0 || std::memcmp(bytes, set.data[i], length) == 0));
  }
}

void CheckSectorReads(d88_image* image, int disk, int track, const int id[4],
                      const uint8_t* bytes, size_t size) {
  const size_t got = d88_read_sector(image, disk, track, id[0], id[1], id[2],
                                     id[3], data, sizeof data);
  Check(got == size && d88_error(image) == D88_OK &&
        (size == 0 || std::memcmp(data, bytes, size) == 0));
}

// A disk of the image, now and then one past the last.
int PickDisk(d88_image* image, Choices& choose) {
  const int disks = d88_disk_count(image);
  const int disk = choose.Below(disks + 1);
  return choose.Below(16) == 0 ? disks : disk;
}

enum class Op {
  WriteSector,
  SetTrack,
  Format,
  SetInfo,
  Remove,
  Copy,
  Add,
  AddRaw
};

// One edit on `image`, whose saved bytes are `before`: each call checked
// against the bytes saved behind it, which then become `before`.
void EditOnce(d88_image* image, d88_image* original, const uint8_t* bytes,
              size_t size, Choices& choose, Bytes& before) {
  const Op op = static_cast<Op>(choose.Below(8));
  const int disks = d88_disk_count(image);
  const int disk = PickDisk(image, choose);
  d88_disk_info info = {};
  const bool known = d88_get_disk(image, disk, &info) == 1;
  const bool canonical = known && Canonical(image, disk);
  bool overlapped = false;
  for (int other = 0; known && other < disk; ++other) {
    d88_disk_info earlier;
    Check(d88_get_disk(image, other, &earlier) == 1);
    overlapped |= earlier.offset + 688 > info.offset;
  }
  static DiskListing listing;
  if (known) ListDisk(image, disk, listing);
  int ok = 0;

  // What each edit needs to check its result.
  int track = 0;
  int id[4] = {0, 0, 0, 0};
  const uint8_t* written = nullptr;
  size_t written_size = 0;
  bool held = false;      // whether the track listed the sector written
  uint64_t old_data = 0;  // where its data lay
  size_t old_length = 0;
  static Track set;
  int tracks = 0, sectors = 0, n = 0, density = 0, fill = 0;
  d88_disk_info new_info = {};
  d88_image* source = nullptr;
  d88_disk_info source_info = {};
  int index = -1;
  char name[18] = {};
  int media = 0, protect = 0;
  uint64_t last_end = 0;
  if (disks > 0) {
    d88_disk_info last;
    Check(d88_get_disk(image, disks - 1, &last) == 1);
    last_end = last.offset + last.size;
  }

  switch (op) {
    case Op::WriteSector: {
      // A record of some track, or an ID no track may hold.
      track = choose.Below(164);
      int count = 0;
      for (int step = 0; step < 164 && known; ++step) {
        count = d88_track_records(image, disk, track, records, 512);
        if (count > 0) break;
        track = (track + 1) % 164;
      }
      if (count > 0 && choose.Below(8) != 0) {
        const int pick = choose.Below(count < 512 ? count : 512);
        const d88_record& record = records[pick];
        id[0] = record.c;
        id[1] = record.h;
        id[2] = record.r;
        id[3] = record.n;
      } else {
        for (int& byte : id) byte = choose.Byte();
      }
      // The first with its ID is the one written.
      for (int i = 0; i < count && i < 512; ++i)
        if (records[i].c == id[0] && records[i].h == id[1] &&
            records[i].r == id[2] && records[i].n == id[3]) {
          held = true;
          old_data = records[i].offset + 16;
          old_length = records[i].length;
          break;
        }
      switch (choose.Below(8)) {
        case 0:
          written_size = choose.Below(1024);
          break;
        case 1:
          written_size = choose.Below(16) == 0 ? 65536 : 65535;
          break;
        default:
          written_size = old_length;
          break;
      }
      written = DataOf(bytes, size, written_size, choose);
      ok = d88_write_sector(image, disk, track, id[0], id[1], id[2], id[3],
                            written, written_size);
      break;
    }
    case Op::SetTrack: {
      track = choose.Below(16) == 0 ? 164 : choose.Below(164);
      set.count = choose.Below(16) == 0 ? choose.Below(65) : choose.Below(9);
      for (int i = 0; i < set.count; ++i) {
        d88_record& record = set.records[i];
        record.c = choose.Byte();
        record.h = choose.Byte();
        record.r = choose.Byte();
        record.n = choose.Byte();
        switch (choose.Below(8)) {
          case 0:
            record.count = 0;
            break;
          case 1:
            record.count = static_cast<uint16_t>(i + 1);
            break;
          case 2:
            record.count = static_cast<uint16_t>(choose.Word());
            break;
          default:
            record.count = static_cast<uint16_t>(set.count);
            break;
        }
        record.density = choose.Byte();
        record.deleted = choose.Byte();
        record.status = choose.Byte();
        switch (choose.Below(8)) {
          case 0:
            record.length = 0;
            break;
          case 1:
            record.length = static_cast<uint16_t>(choose.Word());
            if (set.count > 2) record.length %= 4096;
            break;
          default:
            record.length = static_cast<uint16_t>(128 << choose.Below(4));
            break;
        }
        // Fields the call does not read.
        record.reserved = choose.Byte();
        record.index = static_cast<int32_t>(choose.Word());
        record.offset = choose.Word();
        record.disk = choose.Byte();
        record.track = choose.Byte();
        set.data[i] = record.length == 0 && choose.Below(2) == 0
                          ? nullptr
                          : DataOf(bytes, size, record.length, choose);
        // Copied aside: a later record's data may take the pattern's bytes.
        if (set.data[i] == pattern) {
          static uint8_t copies[64][65536];
          std::memcpy(copies[i], pattern, record.length);
          set.data[i] = copies[i];
        }
      }
      const int given = choose.Below(32) == 0 ? -1 : set.count;
      const bool no_data = choose.Below(32) == 0;
      bool lengths = false;
      for (int i = 0; i < set.count; ++i) lengths |= set.records[i].length > 0;
      ok = d88_set_track(image, disk, track,
                         given > 0 || choose.Below(2) ? set.records : nullptr,
                         no_data ? nullptr : set.data, given);
      if (given < 0 || (no_data && lengths)) Check(!ok);
      break;
    }
    case Op::Format: {
      tracks = 1 + choose.Below(164);
      sectors = 1 + choose.Below(255);
      n = choose.Below(9);
      density = choose.Below(4) == 0 ? choose.Byte() : 0x40 * choose.Below(2);
      fill = choose.Byte();
      // At most about 1 MiB of sectors.
      const long long each = 16 + (128LL << n);
      if (tracks * sectors * each > (1 << 20)) {
        sectors = static_cast<int>((1 << 20) / (tracks * each));
        if (sectors < 1) {
          sectors = 1;
          tracks = static_cast<int>((1 << 20) / each);
        }
      }
      switch (choose.Below(16)) {
        case 0:
          tracks = choose.Below(2) ? 0 : 165;
          break;
        case 1:
          sectors = choose.Below(2) ? 0 : 256;
          break;
        case 2:
          n = choose.Below(2) ? -1 : 9;
          break;
        case 3:
          fill = choose.Below(2) ? -1 : 256;
          break;
        default:
          break;
      }
      ok = d88_format_disk(image, disk, tracks, sectors, n, density, fill);
      break;
    }
    case Op::SetInfo: {
      const int length = choose.Below(18);
      for (int i = 0; i < 17; ++i)
        new_info.name[i] = i < length ? static_cast<char>(choose.Byte()) : 0;
      new_info.media = choose.Byte();
      new_info.write_protected = choose.Byte() % 3;
      ok = d88_set_disk_info(image, disk, &new_info);
      if (std::memchr(new_info.name, 0, sizeof new_info.name) == nullptr)
        Check(!ok);
      break;
    }
    case Op::Remove:
      ok = d88_remove_disk(image, disk);
      break;
    case Op::Copy: {
      source = choose.Below(2) ? image : original;
      const int from = PickDisk(source, choose);
      const bool there = d88_get_disk(source, from, &source_info) == 1;
      const bool given = choose.Below(32) != 0;
      index = d88_copy_disk(image, given ? source : nullptr, from);
      ok = index >= 0;
      if (ok) Check(index == disks && there && given);
      // Where a copy can be had, it is.
      const size_t source_size = source == image ? before.size() : size;
      if (given && there && disks < 64 && source_info.size >= 688 &&
          source_info.offset + source_info.size <= source_size &&
          last_end <= before.size() && (disks == 0 || last_end > 0))
        Check(ok || d88_error(image) == D88_ERR_MEMORY);
      break;
    }
    case Op::Add: {
      const int length = choose.Below(18);
      for (int i = 0; i < 17; ++i)
        name[i] = i < length ? static_cast<char>(1 + choose.Below(255)) : 0;
      media = choose.Below(16) == 0 ? 256 : choose.Byte();
      protect = choose.Below(3);
      const bool unnamed = length == 0 && choose.Below(2);
      index = d88_add_disk(image, unnamed ? nullptr : name, media, protect);
      ok = index >= 0;
      if (ok) Check(index == disks);
      if (length <= 16 && media < 256 && disks < 64 &&
          last_end <= before.size() && (disks == 0 || last_end > 0))
        Check(ok || d88_error(image) == D88_ERR_MEMORY);
      break;
    }
    case Op::AddRaw: {
      // No geometry is this small.
      const size_t raw = static_cast<size_t>(choose.Below(4096));
      const bool none = raw == 0 && choose.Below(2);
      ok = d88_add_raw_disk(image, none ? nullptr : bytes,
                            raw <= size ? raw : size, nullptr) >= 0;
      Check(!ok && d88_error(image) == D88_ERR_ARGUMENT);
      break;
    }
  }

  Check((ok != 0) == (d88_error(image) == D88_OK));
  static Bytes after;
  Save(image, after);
  if (!ok) {
    // A failed call leaves the image as it was.
    Check(after == before);
    return;
  }
  // Where a header before the disk's reaches into it (a disk of a size
  // below 688), a disk written anew may change that one's size field and
  // so the disks behind it: only its bytes can be told.
  if (overlapped &&
      (op == Op::WriteSector || op == Op::SetTrack || op == Op::Format)) {
    CheckAround(before, after, info.offset, info.size);
    before.swap(after);
    return;
  }
  d88_image* saved = d88_open_memory(after.data(), after.size());
  Check(saved != nullptr);
  switch (op) {
    case Op::WriteSector:
      Check(known && info.size >= 688);
      CheckAround(before, after, info.offset, info.size);
      Check(d88_disk_count(saved) == disks);
      CheckSectorReads(image, disk, track, id, written, written_size);
      CheckSectorReads(saved, disk, track, id, written, written_size);
      CheckKept(saved, disk, listing, track);
      if (canonical && held && written_size == old_length) {
        // On a disk in the canonical layout those bytes alone change.
        Check(after.size() == before.size());
        Check(Same(after, 0, before.data(), static_cast<size_t>(old_data)));
        Check(Same(after, old_data, written, written_size));
        const size_t behind = static_cast<size_t>(old_data) + written_size;
        Check(Same(after, behind, before.data() + behind,
                   before.size() - behind));
      }
      if (canonical) Check(Canonical(saved, disk));
      break;
    case Op::SetTrack: {
      Check(known && info.size >= 688);
      CheckAround(before, after, info.offset, info.size);
      Check(d88_disk_count(saved) == disks);
      CheckTrackAsSet(image, disk, track, set);
      CheckTrackAsSet(saved, disk, track, set);
      CheckKept(saved, disk, listing, track);
      // A set whose walk takes every record and ends with the last keeps
      // a canonical disk canonical.
      bool ended = false;
      if (canonical && Walked(set, &ended) == set.count && ended)
        Check(Canonical(saved, disk));
      break;
    }
    case Op::Format: {
      Check(known && info.size >= 688);
      CheckAround(before, after, info.offset, info.size);
      Check(d88_disk_count(saved) == disks && Canonical(saved, disk));
      const bool single = info.media == 0x30 || info.media == 0x40;
      const size_t length = size_t{128} << n;
      for (int t = 0; t < 164; ++t) {
        const int count = d88_track_records(saved, disk, t, records, 512);
        Check(count == (t < tracks ? sectors : 0));
        for (int i = 0; i < count; ++i) {
          const d88_record& r = records[i];
          Check(r.c == (single ? t : t / 2) && r.h == (single ? 0 : t % 2) &&
                r.r == i + 1 && r.n == n && r.count == sectors &&
                r.density == density && r.deleted == 0 && r.status == 0 &&
                r.length == length);
          size_t got = 0;
          const uint8_t* sector =
              static_cast<const uint8_t*>(d88_record_data(saved, &r, &got));
          Check(got == length);
          for (size_t b = 0; b < got; ++b) Check(sector[b] == fill);
        }
      }
      break;
    }
    case Op::SetInfo: {
      Check(after.size() == before.size());
      Check(Same(after, 0, before.data(), static_cast<size_t>(info.offset)));
      const size_t rest = static_cast<size_t>(info.offset) + 0x1C;
      Check(Same(after, rest, before.data() + rest, before.size() - rest));
      // The header's bytes, in place: a name that stays keeps its bytes.
      const size_t at = static_cast<size_t>(info.offset);
      const size_t length = std::strlen(new_info.name);
      if (std::strcmp(info.name, new_info.name) == 0) {
        Check(Same(after, at, before.data() + at, 17));
      } else {
        static const uint8_t zeros[16] = {};
        Check(Same(after, at, reinterpret_cast<const uint8_t*>(new_info.name),
                   length) &&
              Same(after, at + length, zeros, 16 - length));
      }
      Check(after[at + 0x1B] == new_info.media);
      const uint8_t was = before[at + 0x1A];
      Check(after[at + 0x1A] ==
            ((was != 0) == (new_info.write_protected != 0)
                 ? was
                 : (new_info.write_protected != 0 ? 0x10 : 0)));
      // Read back where no header before it overlaps these bytes (one of a
      // size below 688 may hold its size field there).
      d88_disk_info now = {};
      now.offset = UINT64_MAX;
      Check(d88_get_disk(saved, disk, &now) == 1 || disk > 0);
      if (now.offset == info.offset)
        Check(std::strcmp(now.name, new_info.name) == 0 &&
              now.media == new_info.media &&
              now.write_protected == (new_info.write_protected != 0 ? 1 : 0));
      break;
    }
    case Op::Remove: {
      Check(known);
      uint64_t end = info.offset + info.size;
      if (end > before.size()) end = before.size();
      Check(after.size() == before.size() - (end - info.offset));
      Check(Same(after, 0, before.data(), static_cast<size_t>(info.offset)));
      Check(Same(after, info.offset, before.data() + end,
                 before.size() - static_cast<size_t>(end)));
      break;
    }
    case Op::Copy: {
      // Behind the last disk, its bytes as stored in its image.
      const uint8_t* from = source == image ? before.data() : bytes;
      Check(after.size() == last_end + source_info.size);
      Check(Same(after, 0, before.data(), static_cast<size_t>(last_end)));
      Check(Same(after, last_end, from + source_info.offset, source_info.size));
      Check(d88_disk_count(saved) == disks + 1);
      break;
    }
    case Op::Add: {
      uint8_t header[688] = {};
      std::memcpy(header, name, std::strlen(name));
      header[0x1A] = protect != 0 ? 0x10 : 0;
      header[0x1B] = static_cast<uint8_t>(media);
      header[0x1C] = 688 & 0xFF;
      header[0x1D] = 688 >> 8;
      Check(after.size() == last_end + 688);
      Check(Same(after, 0, before.data(), static_cast<size_t>(last_end)));
      Check(Same(after, last_end, header, 688));
      Check(d88_disk_count(saved) == disks + 1 && Canonical(saved, disks));
      break;
    }
    case Op::AddRaw:
      break;
  }
  d88_close(saved);
  before.swap(after);
}

}  // namespace

// Merges the dumps and holds the report's promises: every sector it names
// lies on a disk and track of the image, its taken dump and good dumps are
// among those given and fit its verdict, the counts add up, and the merged
// image saves and reads as any image does. `same`: the dumps are one
// image, which merges with no sector mended or in conflict.
void CheckMerge(d88_image* a, d88_image* b, bool same) {
  d88_image* dumps[2] = {a, b};
  d88_merge_report* report = nullptr;
  d88_image* merged = d88_merge(dumps, 2, &report);
  if (merged == nullptr) {
    Check(report == nullptr && !same);
    // Another geometry, or a merged track of more records than a count
    // holds.
    Check(d88_error(a) == D88_ERR_GEOMETRY || d88_error(a) == D88_ERR_ARGUMENT);
    return;
  }
  Check(d88_disk_count(merged) == d88_disk_count(a));
  d88_merge_summary totals;
  Check(d88_merge_totals(report, &totals) == 1);
  Check(totals.mended + totals.conflicts + totals.bad ==
            d88_merge_count(report) &&
        d88_merge_count(report) <= totals.sectors);
  d88_merge_sector sector;
  for (int i = 0; d88_merge_entry(report, i, &sector); ++i) {
    Check(sector.disk >= 0 && sector.disk < d88_disk_count(a) &&
          sector.track >= 0 && sector.track < 164);
    Check(sector.taken >= 0 && sector.taken < 2 && (sector.good >> 2) == 0);
    switch (sector.what) {
      case D88_MERGE_MENDED:
        Check(!same && sector.taken == 1 && sector.good == 2);
        break;
      case D88_MERGE_CONFLICT:
        Check(!same && sector.good == 3);
        break;
      case D88_MERGE_BAD:
        Check(sector.good == 0);
        break;
      default:
        Check(false);
    }
  }
  Check(d88_merge_entry(report, -1, &sector) == 0);
  d88_merge_free(report);
  static Bytes saved;
  Save(merged, saved);
  d88_close(merged);
  CheckReads(saved.data(), saved.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  CheckReads(bytes, size);

  d88_image* image = d88_open_memory(bytes, size);
  Check(image != nullptr);
  // Saved unedited, it is the input; a short buffer takes nothing.
  static Bytes before;
  Save(image, before);
  Check(Same(before, 0, bytes, size) && before.size() == size);
  if (size > 1) {
    before[0] ^= 0xFF;
    Check(d88_save_memory(image, before.data(), size - 1) == size &&
          d88_error(image) == D88_ERR_ARGUMENT &&
          before[0] == (bytes[0] ^ 0xFF));
    before[0] = bytes[0];
  }
  Check(d88_save_memory(image, nullptr, 1) == 0 &&
        d88_error(image) == D88_ERR_ARGUMENT);

  d88_image* original = d88_open_memory(bytes, size);
  Check(original != nullptr);
  Choices choose(bytes, size);
  // Now and then the edits go to the image read from a file, whose bytes
  // the image reads in when it is first edited.
  if (choose.Below(4) == 0) {
    d88_image* file = OpenAsFile(bytes, size);
    if (file != nullptr) {
      d88_close(image);
      image = file;
      static Bytes again;
      Save(image, again);
      Check(again == before);
    }
  }
  const int edits = 1 + choose.Below(4);
  for (int i = 0; i < edits; ++i)
    EditOnce(image, original, bytes, size, choose, before);
  CheckReads(before.data(), before.size());
  // The input as two dumps of itself, and beside its edited image.
  CheckMerge(original, original, true);
  CheckMerge(original, image, false);
  d88_close(original);
  d88_close(image);
  return 0;
}
