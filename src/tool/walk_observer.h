// What the walk finds, told as it goes, to a front end that shows it (the
// page). The command line sets none: nothing it prints, writes or returns
// depends on whether one listens.
#ifndef TOOL_WALK_OBSERVER_H_
#define TOOL_WALK_OBSERVER_H_

#include <cstddef>
#include <cstdint>

#include "archives/archive_images.h"
#include "d88/d88_image.h"
#include "platform/byte_source.h"
#include "tool/catalogue.h"

namespace tool {

// How one catalogued file came out (as CutFile reports it).
enum class FileResult {
  Complete,     // written whole
  Missing,      // its first sector cannot be read: not written
  Incomplete,   // its sectors break off: written with `kept` of `size`
  WriteFailed,  // the output could not be written
};

struct FileAccount {
  const char* name = "";
  FileResult result = FileResult::Complete;
  int32_t kept = 0;  // data bytes written
  int32_t size = 0;  // data bytes catalogued
  // What the dump recorded of the sectors read for it.
  d88::SectorReport report;
};

enum class Severity {
  Info,     // progress, recognition, --help and --version
  Problem,  // every message that makes the exit status 1
};

// Each call reports one step of the walk, in the run's order. The defaults
// do nothing.
class WalkObserver {
 public:
  // An image begins: the file named on the command line (`member` nullptr),
  // or a member of the archive it is (`member` its name, maybe empty), whose
  // bytes `source` holds for as long as the image is walked.
  virtual void BeginImage(platform::ByteSource& /*source*/,
                          const char* /*member*/) {}
  // Disk `index` of the image, now selected in the tool's reader, showed
  // `finding`; its files, if any, follow.
  virtual void Disk(int32_t /*index*/, DiskFinding /*finding*/) {}
  virtual void File(const FileAccount& /*file*/) {}
  // The image's walk ended: it held disks beyond the reader's limit, a read
  // of it failed, or it was cut inside a disk where the walk needed bytes.
  virtual void EndImage(bool /*moreDisks*/, bool /*readFailed*/,
                        bool /*truncated*/) {}
  // The archive that the file is was read, with `result`; its members, if
  // any, follow as images.
  virtual void Archive(archives::ArchiveResult /*result*/) {}
  // The tool wrote a line: its bytes as they went out (Shift_JIS or ASCII)
  // on standard output (1) or standard error (2), and the same in English;
  // `ofFile` when it is a message about one output file (which File has
  // told of already, or tells next).
  virtual void Line(int32_t /*stream*/, const char* /*bytes*/,
                    size_t /*length*/, Severity /*severity*/,
                    const char* /*english*/, bool /*ofFile*/) {}

 protected:
  ~WalkObserver() = default;
};

// Makes `observer` (nullptr: none) the one told of every later step.
void SetWalkObserver(WalkObserver* observer);
// The observer set, or one that does nothing.
WalkObserver& Observer();
// Whether one was set: what only an observer needs is left undone without.
bool HasObserver();

}  // namespace tool

#endif  // TOOL_WALK_OBSERVER_H_
