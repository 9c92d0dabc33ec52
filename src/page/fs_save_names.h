// The paths under which a disk's files are saved, as `d88 get` names them:
// each part made one that any host's file system can hold, and a name taken
// twice in one folder (in either case) given ~2, ~3, ... before its
// extension. The page's zip holds the same names as the command's folder.
#ifndef PAGE_FS_SAVE_NAMES_H_
#define PAGE_FS_SAVE_NAMES_H_

#include <string>
#include <vector>

#include "d88/d88_fs.h"

namespace page {

// An entry of a file system with its path on the disk ("DIR/NAME.EXT")
// and the path it is saved under.
struct SavedEntry {
  d88_fs_entry entry;
  std::string path;
  std::string saveAs;
};

// Every entry of `fs` in its order, directories included. Stops at the
// first entry that cannot be read.
std::vector<SavedEntry> SavedEntries(d88_fs* fs);

}  // namespace page

#endif  // PAGE_FS_SAVE_NAMES_H_
