// Save names as `d88 get` makes them (src/d88cmd/get_command.cpp): the
// page's zip must hold what the command writes, which the page's tests
// check against the command itself.
#include "page/fs_save_names.h"

#include <cstring>
#include <set>

namespace page {

namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

std::string Folded(std::string text) {
  for (char& c : text) c = Fold(c);
  return text;
}

// '_' for a control character and for / \ : * ? " < > |, for a trailing
// dot or space; '_' in front of a name Windows reserves (CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9, with any extension), of "." and "..",
// and for an empty name.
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
  const std::string base = Folded(safe.substr(0, safe.find('.')));
  bool taken = base == "CON" || base == "PRN" || base == "AUX" || base == "NUL";
  if (base.size() == 4 &&
      (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
      base[3] >= '1' && base[3] <= '9')
    taken = true;
  if (taken || safe.empty() || safe == "." || safe == "..") safe = "_" + safe;
  return safe;
}

std::string Numbered(const std::string& name, int n) {
  const size_t dot = name.rfind('.');
  const std::string tag = "~" + std::to_string(n);
  return dot == std::string::npos || dot == 0
             ? name + tag
             : name.substr(0, dot) + tag + name.substr(dot);
}

}  // namespace

std::vector<SavedEntry> SavedEntries(d88_fs* fs) {
  std::vector<SavedEntry> entries;
  std::set<std::string> used;
  const int count = d88_fs_count(fs);
  for (int i = 0; i < count; ++i) {
    SavedEntry one;
    if (d88_fs_get_entry(fs, i, &one.entry) == 0) break;
    std::string name = one.entry.name;
    if (one.entry.extension[0] != '\0')
      name += std::string(".") + one.entry.extension;
    const int parent = one.entry.parent;
    const bool top = parent < 0 || parent >= i;
    const SavedEntry* up =
        top ? nullptr : &entries[static_cast<size_t>(parent)];
    const std::string folder = top ? "" : up->saveAs + "/";
    std::string target = SafeName(name);
    for (int n = 2; used.count(Folded(folder + target)) != 0; ++n)
      target = Numbered(SafeName(name), n);
    used.insert(Folded(folder + target));
    one.path = top ? name : up->path + "/" + name;
    one.saveAs = folder + target;
    entries.push_back(one);
  }
  return entries;
}

}  // namespace page
