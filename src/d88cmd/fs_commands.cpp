// d88 ls and d88 fsck: every disk's own file system and its files, and
// what a check of each finds, through d88_fs.h.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "d88/d88.h"
#include "d88/d88_fs.h"
#include "d88cmd/commands.h"
#include "d88cmd/image_files.h"
#include "d88cmd/report.h"
#include "d88cmd/text_forms.h"

namespace d88cmd {

namespace {

// RunLs and RunFsck both walk the image's disks in order, open each one's file system through
// OpenFs and flatten its entries into a list of paths with Entries. RunLs prints that list as text
// or JSON, while RunFsck uses it only to name the file a finding points at. The handle lives
// inside the disk loop and the image outside it, so each file system is closed before the image it
// was opened from. Both ask ReadStatus before TellMoreDisks, so a failed read outranks
// StatusFound.
struct FsCloser {
  void operator()(d88_fs* fs) const { d88_fs_close(fs); }
};
using FsHandle = std::unique_ptr<d88_fs, FsCloser>;

// A type without a case here prints as "data".
const char* TypeName(int type) {
  switch (type) {
    case D88_FS_BASIC:
      return "basic";
    case D88_FS_TEXT:
      return "text";
    case D88_FS_MACHINE:
      return "machine";
    case D88_FS_DIRECTORY:
      return "directory";
  }
  return "data";
}

// A state without a case here prints as "complete", so one added to the library needs its own
// case.
const char* StateName(int state) {
  switch (state) {
    case D88_FS_FAILED:
      return "failed";
    case D88_FS_TWICE:
      return "twice";
    case D88_FS_BROKEN:
      return "broken";
  }
  return "complete";
}

// Disk `disk`'s file system into `fs` (null for none); false, having said
// why, when the image could not be read.
bool OpenFs(d88_image* image, int disk, const char* path, FsHandle* fs) {
  fs->reset(d88_fs_open(image, disk, D88_FS_AUTO));
  // A disk without a known file system is no error: this returns true with `fs` null, which
  // callers have to test for.
  if (*fs || d88_error(image) == D88_ERR_NO_FS) return true;
  Complain(path, "disk %d: cannot read its file system: %s", disk + 1,
           ErrorText(image));
  return false;
}

// Every entry of `fs` with its path (DIR/NAME.EXT), in order.
struct Listed {
  d88_fs_entry entry;
  std::string path;
};

// An entry's position in the result equals its index in the file system; parent links and the
// findings of RunFsck are looked up by it.
std::vector<Listed> Entries(d88_fs* fs) {
  std::vector<Listed> listed;
  const int count = d88_fs_count(fs);
  for (int i = 0; i < count; ++i) {
    Listed one;
    // Stopping, not skipping, keeps positions and indexes equal; the list may then be shorter than
    // the count.
    if (d88_fs_get_entry(fs, i, &one.entry) == 0) break;
    one.path = one.entry.name;
    if (one.entry.extension[0] != '\0')
      one.path += std::string(".") + one.entry.extension;
    const int parent = one.entry.parent;
    // Only an earlier entry has its path built already. With SUB at 0, an entry A.BAS at 1 whose
    // parent is 0 becomes SUB/A.BAS; a parent at or past `i` leaves the bare name.
    if (parent >= 0 && parent < i)
      one.path = listed[static_cast<size_t>(parent)].path + "/" + one.path;
    listed.push_back(one);
  }
  return listed;
}

void PrintJsonFile(const Listed& file, bool first) {
  const d88_fs_entry& e = file.entry;
  std::printf(
      "%s{\"name\": %s, \"name_bytes\": \"%s\", \"size\": %" PRIu64
      ", \"type\": \"%s\", \"attributes\": %u, \"state\": \"%s\", "
      "\"bad_sectors\": [",
      first ? "" : ", ", JsonString(file.path).c_str(),
      HexBytes(e.name_bytes, static_cast<size_t>(e.name_length)).c_str(),
      e.size, TypeName(e.type), e.stored, StateName(e.state));
  // Bad sectors past D88_FS_BAD_SECTORS are left out, even when bad_count is higher.
  for (int b = 0; b < e.bad_count && b < D88_FS_BAD_SECTORS; ++b)
    std::printf("%s{\"track\": %d, \"c\": %u, \"h\": %u, \"r\": %u, \"n\": %u}",
                b == 0 ? "" : ", ", e.bad[b].track, e.bad[b].c, e.bad[b].h,
                e.bad[b].r, e.bad[b].n);
  std::printf("]}");
}

void PrintTextFile(const Listed& file) {
  const d88_fs_entry& e = file.entry;
  std::printf("  %s  %" PRIu64 " bytes, %s, attributes 0x%02X, %s",
              file.path.c_str(), e.size, TypeName(e.type), e.stored,
              StateName(e.state));
  for (int b = 0; b < e.bad_count && b < D88_FS_BAD_SECTORS; ++b)
    std::printf("%s track %d C %u H %u R %u N %u", b == 0 ? ":" : ",",
                e.bad[b].track, e.bad[b].c, e.bad[b].h, e.bad[b].r, e.bad[b].n);
  std::printf("\n");
}

}  // namespace

int RunLs(const Invocation& invocation) {
  const char* path = invocation.operands[0];
  ImageHandle image = OpenImage(path);
  if (!image) return StatusFailed;
  const int disks = d88_disk_count(image.get());
  if (invocation.json) std::printf("{\"disks\": [");
  for (int disk = 0; disk < disks; ++disk) {
    FsHandle fs;
    if (!OpenFs(image.get(), disk, path, &fs)) return StatusFailed;
    const char* kind = fs ? d88_fs_kind_name(d88_fs_kind(fs.get())) : nullptr;
    const std::vector<Listed> files =
        fs ? Entries(fs.get()) : std::vector<Listed>();
    if (invocation.json) {
      // The JSON index counts from 0 where the text counts from 1. A disk without a file system
      // still gets its object, with a null fs and no files.
      std::printf("%s{\"index\": %d, \"fs\": %s, \"files\": [",
                  disk == 0 ? "" : ", ", disk,
                  kind ? JsonString(kind).c_str() : "null");
      for (size_t i = 0; i < files.size(); ++i) PrintJsonFile(files[i], i == 0);
      std::printf("]}");
      continue;
    }
    if (!fs) {
      std::printf("disk %d: no known file system\n", disk + 1);
      continue;
    }
    std::printf("disk %d: %s, %zu %s\n", disk + 1, kind, files.size(),
                files.size() == 1 ? "entry" : "entries");
    for (const Listed& file : files) PrintTextFile(file);
  }
  if (invocation.json) std::printf("]}\n");
  const int read = ReadStatus(image.get(), path);
  if (read != StatusOk) return read;
  return TellMoreDisks(image.get(), path, "are not listed") ? StatusFound
                                                            : StatusOk;
}

int RunFsck(const Invocation& invocation) {
  const char* path = invocation.operands[0];
  ImageHandle image = OpenImage(path);
  if (!image) return StatusFailed;
  const int disks = d88_disk_count(image.get());
  bool found = false;
  for (int disk = 0; disk < disks; ++disk) {
    FsHandle fs;
    if (!OpenFs(image.get(), disk, path, &fs)) return StatusFailed;
    // Such a disk is passed over silently and leaves the exit status alone.
    if (!fs) continue;
    const std::vector<Listed> files = Entries(fs.get());
    // This first call only asks for the number of findings, to size the buffer the second one
    // fills.
    const int count = d88_fs_check(fs.get(), nullptr, 0);
    std::vector<d88_fs_finding> findings(
        static_cast<size_t>(count > 0 ? count : 0));
    const int listed =
        count > 0 ? d88_fs_check(fs.get(), findings.data(), count) : 0;
    if (listed < 0) {
      Complain(path, "disk %d: cannot check it: %s", disk + 1,
               ErrorText(image.get()));
      return StatusFailed;
    }
    // The smaller count wins: 5 announced and 3 filled prints 3, and 7 reported against room for 5
    // prints 5.
    findings.resize(static_cast<size_t>(listed < count ? listed : count));
    const char* kind = d88_fs_kind_name(d88_fs_kind(fs.get()));
    for (const d88_fs_finding& f : findings) {
      found = true;
      std::printf("%s: disk %d (%s): %s", path, disk + 1, kind,
                  d88_fs_finding_text(f.kind));
      // The upper bound matters because Entries can stop early.
      if (f.entry >= 0 && static_cast<size_t>(f.entry) < files.size())
        std::printf(", %s", files[static_cast<size_t>(f.entry)].path.c_str());
      if (f.cluster >= 0) std::printf(", cluster %d", f.cluster);
      if (f.sector.track >= 0)
        std::printf(", track %d C %u H %u R %u N %u", f.sector.track,
                    f.sector.c, f.sector.h, f.sector.r, f.sector.n);
      std::printf("\n");
    }
  }
  const int read = ReadStatus(image.get(), path);
  if (read != StatusOk) return read;
  // Called before the return and not inside its condition, since `found ||` would skip the message
  // once a finding was printed.
  const bool more = TellMoreDisks(image.get(), path, "are not checked");
  return found || more ? StatusFound : StatusOk;
}

}  // namespace d88cmd
