// d88 get: a disk's files, all or those named, written under a folder, each
// name made one that any host's file system can hold.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "d88/d88.h"
#include "d88/d88_fs.h"
#include "d88cmd/commands.h"
#include "d88cmd/image_files.h"
#include "d88cmd/report.h"

namespace d88cmd {

namespace {

struct FsCloser {
  void operator()(d88_fs* fs) const { d88_fs_close(fs); }
};
using FsHandle = std::unique_ptr<d88_fs, FsCloser>;

char Fold(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// The length of the UTF-8 character that starts at `s`: `?` takes one.
size_t CharLength(const char* s) {
  const unsigned char c = static_cast<unsigned char>(*s);
  size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  for (size_t i = 1; i < length; ++i)
    if (s[i] == '\0') return i;
  return length;
}

// Whether `name` matches `pattern`: `*` any run of characters, `?` one,
// ASCII letters in either case, as the machines' DOS take them.
bool Matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') {
    for (const char* at = name;; at += CharLength(at)) {
      if (Matches(pattern + 1, at)) return true;
      if (*at == '\0') return false;
    }
  }
  if (*name == '\0') return false;
  if (*pattern == '?') return Matches(pattern + 1, name + CharLength(name));
  return Fold(*pattern) == Fold(*name) && Matches(pattern + 1, name + 1);
}

// `name` as a host's file system can hold it: '_' for a control character
// and for / \ : * ? " < > |, for a trailing dot or space; '_' in front of
// a name Windows reserves (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9,
// with any extension), of "." and "..", and for an empty name.
std::string SafeName(const std::string& name) {
  std::string safe;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    safe += u < 0x20 || u == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr
                ? '_'
                : c;
  }
  while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.'))
    safe.back() = '_';
  std::string base = safe.substr(0, safe.find('.'));
  for (char& c : base) c = Fold(c);
  static const char* const reserved[] = {"CON", "PRN", "AUX", "NUL"};
  bool taken = false;
  for (const char* r : reserved) taken = taken || base == r;
  if (base.size() == 4 &&
      (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
      base[3] >= '1' && base[3] <= '9')
    taken = true;
  if (taken || safe.empty() || safe == "." || safe == "..") safe = "_" + safe;
  return safe;
}

// `name` with "~N" before its extension.
std::string Numbered(const std::string& name, int n) {
  const size_t dot = name.rfind('.');
  const std::string tag = "~" + std::to_string(n);
  return dot == std::string::npos || dot == 0
             ? name + tag
             : name.substr(0, dot) + tag + name.substr(dot);
}

std::string Folded(std::string text) {
  for (char& c : text) c = Fold(c);
  return text;
}

struct Wanted {
  int index;
  std::string path;    // DIR/NAME.EXT on the disk
  std::string target;  // where it goes, under the output folder
};

}  // namespace

int RunGet(const Invocation& invocation) {
  const char* path = invocation.operands[0];
  ImageHandle image = OpenImage(path);
  if (!image) return StatusFailed;
  const int disks = d88_disk_count(image.get());
  std::vector<int> held;
  for (int disk = 0; disk < disks; ++disk) {
    FsHandle probe(d88_fs_open(image.get(), disk, D88_FS_AUTO));
    if (probe) held.push_back(disk);
  }
  int disk = invocation.disk - 1;
  if (invocation.disk == 0) {
    if (held.size() != 1) {
      Complain(path, held.empty() ? "no disk holds a known file system"
                                  : "more than one disk holds a file system: "
                                    "name one with --disk N");
      return StatusFailed;
    }
    disk = held[0];
  }
  if (disk >= disks) {
    Complain(path, "there is no disk %d", disk + 1);
    return StatusFailed;
  }
  FsHandle fs(d88_fs_open(image.get(), disk, D88_FS_AUTO));
  if (!fs) {
    Complain(path, "disk %d: no known file system: %s", disk + 1,
             ErrorText(image.get()));
    return StatusFailed;
  }
  // Every entry's path and the folder it goes to, made safe part by part,
  // a name taken twice in one folder (in either case) given ~2, ~3, ...
  const int count = d88_fs_count(fs.get());
  std::vector<d88_fs_entry> entries(static_cast<size_t>(count));
  std::vector<std::string> paths, targets;
  std::set<std::string> used;
  for (int i = 0; i < count; ++i) {
    d88_fs_entry& e = entries[static_cast<size_t>(i)];
    if (d88_fs_get_entry(fs.get(), i, &e) == 0) return StatusFailed;
    std::string name = e.name;
    if (e.extension[0] != '\0') name += std::string(".") + e.extension;
    const bool top = e.parent < 0 || e.parent >= i;
    const std::string folder =
        top ? "" : targets[static_cast<size_t>(e.parent)] + "/";
    std::string target = SafeName(name);
    for (int n = 2; used.count(Folded(folder + target)) != 0; ++n)
      target = Numbered(SafeName(name), n);
    used.insert(Folded(folder + target));
    paths.push_back(top ? name
                        : paths[static_cast<size_t>(e.parent)] + "/" + name);
    targets.push_back(folder + target);
  }
  // A pattern with a '/' is matched against the whole path, one without
  // against the file's own name in any folder.
  const std::vector<const char*> patterns(invocation.operands.begin() + 1,
                                          invocation.operands.end());
  std::vector<bool> matched(patterns.size(), false);
  std::vector<Wanted> wanted;
  for (int i = 0; i < count; ++i) {
    if (entries[static_cast<size_t>(i)].type == D88_FS_DIRECTORY) continue;
    const std::string& full = paths[static_cast<size_t>(i)];
    const std::string own = full.substr(full.rfind('/') + 1);
    bool take = patterns.empty();
    for (size_t p = 0; p < patterns.size(); ++p) {
      const bool whole = std::strchr(patterns[p], '/') != nullptr;
      if (!Matches(patterns[p], (whole ? full : own).c_str())) continue;
      matched[p] = true;
      take = true;
    }
    if (take) wanted.push_back({i, full, targets[static_cast<size_t>(i)]});
  }
  bool missing = false;
  for (size_t p = 0; p < patterns.size(); ++p) {
    if (matched[p]) continue;
    Complain(path, "disk %d: no such file: %s", disk + 1, patterns[p]);
    missing = true;
  }
  if (missing) return StatusFailed;
  const std::string base = invocation.out != nullptr ? invocation.out : ".";
  bool refused = false;
  for (const Wanted& w : wanted) {
    const std::string out = base + "/" + w.target;
    if (!invocation.force && NameTaken(out)) {
      Complain(out.c_str(), "exists; give --force to replace it");
      refused = true;
    }
  }
  if (refused) return StatusFailed;
  int status = StatusOk;
  // Files of one folder come one after another: each folder is made once.
  std::filesystem::path madeFolder;
  for (const Wanted& w : wanted) {
    const std::string out = base + "/" + w.target;
    const std::filesystem::path folder =
        std::filesystem::u8path(out).parent_path();
    if (folder != madeFolder || madeFolder.empty()) {
      std::error_code made;
      std::filesystem::create_directories(folder, made);
      madeFolder = folder;
    }
    const size_t size = d88_fs_read(fs.get(), w.index, nullptr, 0);
    std::vector<uint8_t> bytes(size);
    const size_t got =
        d88_fs_read(fs.get(), w.index, bytes.data(), bytes.size());
    const int error = d88_error(image.get());
    d88_report report;
    d88_last_report(image.get(), &report);
    if (got != size || error == D88_ERR_IO) {
      Complain(path, "%s: cannot read it: %s", w.path.c_str(),
               ErrorText(image.get()));
      return StatusFailed;
    }
    // A copy of what the image still holds: not flushed file by file, as
    // cp writes, but each still replacing its name in one step.
    if (!WriteReplacing(out.c_str(), bytes, false)) return StatusFailed;
    const d88_fs_entry& e = entries[static_cast<size_t>(w.index)];
    if (report.failed_track >= 0) {
      Complain(path,
               "%s: read a sector the dump marks failed: track %d, "
               "sector %d",
               w.path.c_str(), report.failed_track, report.failed_sector);
      status = StatusFound;
    } else if (e.state != D88_FS_COMPLETE) {
      Complain(path, "%s: written as its allocation holds it, which is %s",
               w.path.c_str(),
               e.state == D88_FS_TWICE ? "on a sector held twice" : "broken");
      status = StatusFound;
    } else if (error != D88_OK) {
      Complain(path, "%s: written with zeros where the disk lacks it: %s",
               w.path.c_str(), ErrorText(image.get()));
      status = StatusFound;
    }
  }
  return status;
}

}  // namespace d88cmd
