// The account of one run for the page: what the walk found, written as JSON
// while the run goes, so that the page draws it without reading a message.
#ifndef PAGE_RUN_ACCOUNT_H_
#define PAGE_RUN_ACCOUNT_H_

#include <cstdio>

#include "d88/d88_image.h"
#include "page/disk_map.h"
#include "tool/walk_observer.h"

namespace page {

// Writes the account of the walk's steps, as JSON, to a file (docs/account.md
// gives its events and fields). An instance holds a reader of its own (about
// half a megabyte), which maps each disk without touching the tool's, and
// the mapper's buffers: make it static.
class RunAccount final : public tool::WalkObserver {
 public:
  // Starts the account on `out`, which stays open until Finish. With a
  // `copies` folder, the last disk of each kind of the set that the walk
  // recognises in an image (the file, or each member of an archive) is
  // copied there at the image's end as a one-disk image named after the
  // image's number in the run, from 0, and its kind ("1-system.d88"), as
  // the last disk's files replace an earlier one's. Only the disks of the
  // set are mapped, and disk `mapDisk` of image `mapImage` besides (-1:
  // none), so that a large disk of no kind is read only when asked for.
  void Start(std::FILE* out, const char* copies = nullptr,
             int32_t mapImage = -1, int32_t mapDisk = -1);
  // Ends the account; true when every byte of it was written.
  bool Finish();

  void Archive(archives::ArchiveResult result) override;
  void BeginImage(platform::ByteSource& source, const char* member) override;
  void Disk(int32_t index, tool::DiskFinding finding) override;
  void File(const tool::FileAccount& file) override;
  void EndImage(bool moreDisks, bool readFailed, bool truncated) override;
  void Line(int32_t stream, const char* bytes, size_t length,
            tool::Severity severity, const char* english, bool ofFile) override;

 private:
  void BeginEvent(const char* name);
  void Hex(const char* bytes, size_t length);
  void Text(const char* text);

  // Copies the last disk of each kind of the image that ends.
  void CopyDisks();

  std::FILE* out = nullptr;
  const char* copies = nullptr;
  platform::ByteSource* source = nullptr;  // the image the walk is in
  bool first = true;
  int32_t image = -1;      // the image's number in the run
  bool inArchive = false;  // whether the image is a member of an archive
  int32_t mapImage = -1;
  int32_t mapDisk = -1;
  // The last disk of each kind in the image (by DiskKind), if any.
  bool kindSeen[tool::DiskKindCount] = {};
  d88::DiskInfo kindDisk[tool::DiskKindCount];
  d88::D88Image reader;
  DiskMapper mapper;
};

}  // namespace page

#endif  // PAGE_RUN_ACCOUNT_H_
