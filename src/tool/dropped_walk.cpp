// The images of a dropped run walked, the merged kinds taken apart.
#include "tool/dropped_walk.h"

#include "archives/archive_kind.h"
#include "platform/memory_source.h"
#include "tool/disk_walk.h"
#include "tool/dropped_dumps.h"
#include "tool/dropped_lines.h"
#include "tool/dropped_report.h"
#include "tool/extraction.h"
#include "tool/message_writer.h"
#include "tool/tool_state.h"

namespace tool {

archives::ArchiveResult VisitImages(ImageVisit visit, void* context) {
  uint8_t head[archives::SignatureSize];
  // The head is read while the arguments are evaluated, before ArchiveKindOf looks at it.
  const archives::ArchiveKind kind =
      archives::ArchiveKindOf(head, ImageFile.ReadAt(0, head, sizeof head));
  if (kind == archives::ArchiveKind::None) {
    visit(ImageFile, nullptr, context);
    return archives::ArchiveResult::Complete;
  }
  archives::ArchiveImages images;
  const archives::ArchiveResult result =
      archives::ReadArchiveImages(ImageFile, kind, &images);
  MessageId message;
  // A result that has a message of its own is left for the caller to report. Any other,
  // UpToFailure included, still has its images visited.
  if (!ArchiveMessage(result, &message))
    for (int32_t i = 0; i < images.count; ++i) {
      platform::MemorySource member(images.Data(i), images.Size(i));
      visit(member, images.Name(i), context);
    }
  // Comes after the loop because each member's source reads from the images' data. A visitor must
  // let go of its source before it returns.
  archives::ReleaseArchiveImages();
  return result;
}

int WalkDroppedDisks(int32_t ordinal, bool english, bool* found) {
  bool complete = true;
  *found = false;
  for (int32_t i = 0; i < Image.DiskCount(); ++i) {
    DiskKind kind;
    if (!KindOf(FindDiskKind(i), &kind)) continue;
    *found = true;
    const DumpState state = DumpStateOf(kind);
    if (state == DumpState::Merged) continue;
    WriteMessage(KindRow(kind).message);
    // Three dumps of a kind that failed to merge give this line once, at the first, with the count
    // 3. Each is still extracted on its own.
    if (state == DumpState::Failed && FirstDumpImage(kind) == ordinal &&
        FirstDumpDisk(kind) == i) {
      const LineValue count[] = {NumberValue(DumpCountOf(kind))};
      WriteWindowLine(MessageId::MergeFailedFormat, english, count, 1);
      complete = false;
    }
    // The call stands first so that it runs even after an earlier disk has failed. The same holds
    // for EndImageWalk below.
    complete = ExtractDisk(kind) && complete;
  }
  complete = EndImageWalk() && complete;
  return complete ? 0 : 1;
}

int ExtractMergedKind(DiskKind kind, bool english) {
  WriteMessage(KindRow(kind).message);
  const bool decided = WriteMergeReport(kind, english);
  // ExtractDisk reads whatever disk is open, so it runs only if the merged one could be opened.
  bool complete = OpenMergedDisk(kind) && ExtractDisk(kind);
  // The reader lets go of the merged disk whether or not the extraction succeeded.
  Image.Open(nullptr);
  // An undecided conflict does not stop the files from being cut. It only turns the status to 1.
  return complete && decided ? 0 : 1;
}

}  // namespace tool
