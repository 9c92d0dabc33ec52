// The checks the C fuzz target's parts share: the reads any image must
// pass, and the comparisons of an image's disks before and after an edit.
#include <cstdio>
#include <cstring>

#include "d88_c_fuzz.h"

namespace fuzz {

// Printed by Check when a promise breaks; while it is null, the trap comes without a message.
const char* editing = nullptr;

// Traps by itself rather than through assert, so the checks also hold in builds with NDEBUG. The
// trap ends the process at the broken promise, before later code can run on a bad state.
void Check(bool promise) {
  if (promise) return;
  if (editing != nullptr)
    std::fprintf(stderr, "d88_c_fuzz: a promise of %s broke\n", editing);
  __builtin_trap();
}

uint8_t data[65536];
// Scratch shared by the listings here and by the edits: each new listing overwrites it, so a
// reference into it is good only until the next one. A track's count may exceed 512, and loops
// over the entries have to stop there.
d88_record records[512];
// DataOf's fallback bytes. A second fallback overwrites the first, so a caller that keeps several
// must copy them aside.
uint8_t pattern[65536];

namespace {

uint8_t trackData[512 * 1024];
size_t lengths[512];
d88_finding findings[64];

}  // namespace

// Any bytes must open, even ones that hold no disk; such an image counts zero disks, and the loop
// then tries just the indexes -1 and 0, both of which must be refused.
void CheckReads(const uint8_t* bytes, size_t size) {
  d88_image* image = d88_open_memory(bytes, size);
  Check(image != nullptr);
  const int disks = d88_disk_count(image);
  Check(disks >= 0 && disks <= D88_MAX_DISKS);
  // Takes in one index on either side of the valid range: with 2 disks it tries -1, 0, 1 and 2,
  // and only 0 and 1 may be known.
  for (int disk = -1; disk <= disks; ++disk) {
    d88_disk_info info;
    const int known = d88_get_disk(image, disk, &info);
    Check(known == (disk >= 0 && disk < disks ? 1 : 0));
    if (!known) {
      Check(d88_track_records(image, disk, 0, records, 512) == 0);
      continue;
    }
    Check(std::memchr(info.name, 0, sizeof info.name) != nullptr);
    Check(info.header_size == D88_DISK_HEADER_SIZE || info.header_size == 672);
    // Each disk behind the one before, by its size field as stored, which
    // is no less than a header's: none at an offset listed already nor
    // inside another disk's header. No header listed is all zero.
    if (disk > 0) {
      d88_disk_info previous;
      Check(d88_get_disk(image, disk - 1, &previous) == 1 &&
            info.offset == previous.offset + previous.size &&
            previous.size >= D88_DISK_HEADER_SIZE);
    }
    uint8_t header[D88_DISK_HEADER_SIZE];
    Check(d88_disk_header(image, disk, header) == 1);
    bool zeros = true;
    for (uint8_t byte : header) zeros = zeros && byte == 0;
    Check(!zeros);
    const uint64_t end = info.offset + info.size;
    for (int track = 0; track < D88_MAX_TRACKS; ++track) {
      const int count = d88_track_records(image, disk, track, records, 512);
      Check(count >= 0);
      if (count == 0) Check(d88_error(image) != D88_OK);
      // Fills `records` anew, so the loop below looks at this call's records, while `whole` is
      // held against the plain listing's count.
      const int whole = d88_read_track(image, disk, track, records, lengths,
                                       512, trackData, sizeof trackData);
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
        // A record may hold fewer bytes than its length field states, but not more. The copy made
        // here is what the direct pointer and the track read are compared with.
        const size_t got = d88_read_record(image, &record, data, sizeof data);
        Check(got <= record.length);
        size_t length = 0;
        const void* direct = d88_record_data(image, &record, &length);
        Check(length == got &&
              (got == 0 || std::memcmp(direct, data, got) == 0));
        // Once a record's data finds no room, the rest get none.
        if (!full && at + got <= sizeof trackData) {
          Check(lengths[i] == got &&
                std::memcmp(trackData + at, data, got) == 0);
          at += got;
        } else {
          // Stays set for the rest of the track. With 500000 of the 524288 bytes used, a record of
          // 30000 finds no room, and a record of 100 behind it must get length 0 too, although it
          // would fit.
          full = true;
          Check(lengths[i] == 0);
        }
        // Only the first record has its own length as the bound: a later one may share its ID with
        // an earlier record, which is the one a read by ID finds. The read reuses `data`, so it
        // has to follow the comparisons above.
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
  // The count may exceed the 64 findings stored, so the loop below stops at either.
  const int found = d88_check(image, findings, 64);
  Check(found >= 0);
  // Bytes opened that list no disk hold no D88 image, and the check says
  // so alone; zeros behind the last disk are its last finding.
  Check((disks == 0) == (found == 1 && findings[0].kind == D88_NOT_AN_IMAGE));
  if (disks == 0) Check(findings[0].disk == -1 && findings[0].value == size);
  for (int i = 0; i < found && i < 64; ++i) {
    const bool file = findings[i].kind == D88_NOT_AN_IMAGE ||
                      findings[i].kind == D88_TRAILING_ZEROS;
    Check(file ? findings[i].disk == -1
               : findings[i].disk >= 0 && findings[i].disk < disks);
    // Measured against the full count: with 70 findings, trailing zeros among the 64 stored would
    // trap, as only index 69 is the last.
    Check(findings[i].kind != D88_TRAILING_ZEROS || i == found - 1);
    Check(d88_finding_text(findings[i].kind)[0] != '\0');
  }
  d88_close(image);
}

// Gives `want` bytes, from a chosen place in the input if it is long enough, else from `pattern`.
// The fill has no bound of its own, so `want` must not exceed the pattern's 65536 bytes. A seed of
// 3 gives 3, 10, 17 and so on, modulo 256.
const uint8_t* DataOf(const uint8_t* bytes, size_t size, size_t want,
                      Choices& choose) {
  if (want <= size) return bytes + choose.Below(static_cast<int>(size - want));
  const uint8_t seed = choose.Byte();
  for (size_t i = 0; i < want; ++i)
    pattern[i] = static_cast<uint8_t>(seed + i * 7);
  return pattern;
}

// Gives an index from 0 to the disk count, the last being one past the end. The second draw makes
// that invalid index come up more often, and on an image without disks it is the only result.
int PickDisk(d88_image* image, Choices& choose) {
  const int disks = d88_disk_count(image);
  const int disk = choose.Below(disks + 1);
  return choose.Below(16) == 0 ? disks : disk;
}

void Save(d88_image* image, Bytes& out) {
  // A null buffer asks for the size alone. The error is checked as well, since a size of 0 may be
  // an image whose last disk was removed.
  const size_t size = d88_save_memory(image, nullptr, 0);
  Check(d88_error(image) == D88_OK);
  out.resize(size);
  Check(d88_save_memory(image, out.data(), out.size()) == size &&
        d88_error(image) == D88_OK);
}

// The order of the tests keeps the unsigned subtraction from wrapping: `at` is known to lie within
// `a` before it is taken off. `b` must hold `size` bytes and is not read when that is 0.
bool Same(const Bytes& a, size_t at, const uint8_t* b, size_t size) {
  return at <= a.size() && a.size() - at >= size &&
         (size == 0 || std::memcmp(a.data() + at, b, size) == 0);
}

// True if the tracks lie in table order right behind a full header, without gaps or overlaps, and
// the disk ends with the last record. A disk of a header alone passes. Overwrites `records`.
bool Canonical(d88_image* image, int disk) {
  d88_disk_info info;
  if (!d88_get_disk(image, disk, &info) ||
      info.header_size != D88_DISK_HEADER_SIZE)
    return false;
  uint64_t at = D88_DISK_HEADER_SIZE;
  for (int track = 0; track < D88_MAX_TRACKS; ++track) {
    const uint32_t offset = d88_track_offset(image, disk, track);
    if (offset == 0) continue;
    if (offset != at) return false;
    const int count = d88_track_records(image, disk, track, records, 512);
    if (count <= 0 || count > 512 || records[count - 1].count != count)
      return false;
    for (int i = 0; i < count; ++i) {
      if (records[i].offset != info.offset + at) return false;
      // Each record takes 16 bytes of its own and its data: a first track of two 256-byte records
      // runs from 688 to 1232, where the next track present must start.
      at += 16 + records[i].length;
    }
  }
  return at == info.size;
}

// The disk may have changed its size, so the bytes behind it are matched from the end. With 2000
// bytes before and a disk of 800 at 700, the first 700 and the last 500 must stay. The disk must
// end within `before`, or `tail` wraps.
void CheckAround(const Bytes& before, const Bytes& after, uint64_t offset,
                 uint64_t size) {
  const size_t tail = before.size() - static_cast<size_t>(offset + size);
  Check(after.size() >= offset + tail);
  Check(Same(after, 0, before.data(), static_cast<size_t>(offset)));
  Check(Same(after, after.size() - tail, before.data() + (before.size() - tail),
             tail));
}

void ListDisk(d88_image* image, int disk, DiskListing& out) {
  out.records.clear();
  out.data.clear();
  for (int track = 0; track < D88_MAX_TRACKS; ++track) {
    // Track t owns the entries from first[t] up to first[t + 1], so an empty track has two equal
    // bounds; the entry set after the loop closes the last track.
    out.first[track] = out.records.size();
    const int count = d88_track_records(image, disk, track, records, 512);
    for (int i = 0; i < count && i < 512; ++i) {
      size_t length = 0;
      const uint8_t* bytes = static_cast<const uint8_t*>(
          d88_record_data(image, &records[i], &length));
      // Stores the position of the data, not a pointer, because the vector may move as it grows.
      // It must be taken before the insert below.
      out.records.push_back({records[i], out.data.size(), length});
      if (length > 0) out.data.insert(out.data.end(), bytes, bytes + length);
    }
  }
  out.first[D88_MAX_TRACKS] = out.records.size();
}

// Compares the tracks other than `skip` with a listing made before the edit. A record that stated
// 1024 bytes but held 300 may now state either, and its first 300 bytes must be the same.
void CheckKept(d88_image* image, int disk, const DiskListing& before,
               int skip) {
  for (int track = 0; track < D88_MAX_TRACKS; ++track) {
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

}  // namespace fuzz
