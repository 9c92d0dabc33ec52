// The account of one run for the page: what the walk found, written as JSON
// while the run goes, so that the page draws it without reading a message.
#ifndef TOOL_RUN_ACCOUNT_H_
#define TOOL_RUN_ACCOUNT_H_

#include <cstdio>

#include "d88/d88_image.h"
#include "tool/disk_map.h"
#include "tool/walk_observer.h"

namespace tool {

// Writes {"events": [...]} to `out`, one object per step, in the run's
// order:
//   {"event": "archive", "result": "complete" | "up-to-failure" |
//    "no-image" | "too-large" | "unsupported" | "unknown-format" |
//    "encrypted" | "nested"}
//   {"event": "image", "member": HEX | null}
//   {"event": "disk", "index": I, "name": HEX, "media": M, "protected": B,
//    "finding": "system" | "scenario" | "campaign" | "no-id" | "other",
//    "records": N, "marked": N, "twice": N, "missing": N, "sectors": S,
//    "tracks": ["cells of track 0", ...]}   (cells as DiskMap gives them)
//   {"event": "file", "name": "MUS000", "result": "complete" | "missing" |
//    "incomplete" | "write-failed", "kept": K, "size": Z,
//    "failed": [T, R] | null, "twice": [T, R] | null}
//   {"event": "end", "moreDisks": B, "readFailed": B, "truncated": B}
//   {"event": "line", "stream": 1 | 2, "severity": "info" | "problem",
//    "bytes": HEX, "english": "...", "ofFile": B}
// Names and lines come as the hex of their bytes (a disk's name is the
// disk's own, in any encoding); the page decodes them and shows them as text.
// An instance holds a reader of its own (about half a megabyte), which maps
// each disk without touching the tool's: make it static.
class RunAccount final : public WalkObserver {
 public:
  // Starts the account on `out`, which stays open until Finish.
  void Start(std::FILE* out);
  // Ends the account; true when every byte of it was written.
  bool Finish();

  void Archive(archives::ArchiveResult result) override;
  void BeginImage(d88::ByteSource& source, const char* member) override;
  void Disk(int32_t index, DiskFinding finding) override;
  void File(const FileAccount& file) override;
  void EndImage(bool moreDisks, bool readFailed, bool truncated) override;
  void Line(int32_t stream, const char* bytes, size_t length, Severity severity,
            const char* english, bool ofFile) override;

 private:
  void BeginEvent(const char* name);
  void Hex(const char* bytes, size_t length);
  void Text(const char* text);

  std::FILE* out = nullptr;
  bool first = true;
  d88::D88Image reader;
  DiskMap map;
};

}  // namespace tool

#endif  // TOOL_RUN_ACCOUNT_H_
