// A dropped run: several images, their files beside the first, the dumps of
// one disk merged, a window that says what it did and waits to be read.
#include "tool/dropped_run.h"

#include "platform/console.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "tool/disk_walk.h"
#include "tool/dropped_dumps.h"
#include "tool/dropped_lines.h"
#include "tool/dropped_walk.h"
#include "tool/message_writer.h"
#include "tool/messages.h"
#include "tool/tool_state.h"

namespace tool {

namespace {

// What a write into the folder is tried with before the run: enough to
// find a drive that is full, little against the files' own.
constexpr size_t ProbeBytes = 64 * 1024;

// Static: a path may take Windows' whole 32767 units.
platform::PathChar outputFolder[platform::MaxFolderPath];
platform::PathChar startFolder[platform::MaxFolderPath];

bool english = false;
// The images met so far, files and members alike, in the walk's order,
// which the gathering of the dumps counts the same way.
int32_t ordinal = 0;
bool mergedDone[DiskKindCount];
int mergeStatus = 0;

// The name of the file `path`, or that of the archive member `member`
// (UTF-8) where it has one the system takes.
const platform::PathChar* ImageName(const platform::PathChar* path,
                                    const char* member) {
  static platform::PathChar name[MaxDumpNameSize];
  if (member != nullptr && member[0] != '\0' &&
      platform::PathFromUtf8(member, name, MaxDumpNameSize))
    return platform::NameOfPath(name);
  return platform::NameOfPath(path);
}

void Gather(platform::ByteSource& source, const char* member, void* context) {
  const platform::PathChar* path =
      static_cast<const platform::PathChar*>(context);
  Image.Open(source);
  GatherDumps(ordinal++, ImageName(path, member));
  Image.Open(nullptr);
}

// The walk of one file's images: its status, and whether any of them held
// a disk of the set.
struct FileWalk {
  int status = 0;
  bool found = false;
};

void ExtractMerged(DiskKind kind) {
  mergedDone[static_cast<int>(kind)] = true;
  if (ExtractMergedKind(kind, english) != 0) mergeStatus = 1;
}

void Walk(platform::ByteSource& source, const char*, void* context) {
  FileWalk* walk = static_cast<FileWalk*>(context);
  Image.Open(source);
  bool found = false;
  if (WalkDroppedDisks(ordinal, english, &found) != 0) walk->status = 1;
  walk->found = walk->found || found;
  Image.Open(nullptr);
  // A merged kind's files come once the last of its dumps has been met.
  for (const DiskKindRow& row : DiskKinds)
    if (DumpStateOf(row.kind) == DumpState::Merged &&
        LastDumpImage(row.kind) == ordinal)
      ExtractMerged(row.kind);
  ++ordinal;
}

// Walks the file `path`, opened from the folder the run started in, with
// its files going to outputFolder. Returns the exit status.
int WalkFile(const platform::PathChar* path) {
  const LineValue name[] = {NameValue(platform::NameOfPath(path))};
  if (platform::IsFolder(path)) {
    WriteWindowLine(MessageId::DroppedFolderFormat, english, name, 1);
    return 1;
  }
  if (!ImageFile.Open(path) || !platform::EnterFolder(outputFolder)) {
    ImageFile.Close();
    WriteWindowLine(MessageId::DroppedOpenFailedFormat, english, name, 1);
    return 1;
  }
  FileWalk walk;
  const archives::ArchiveResult result = VisitImages(Walk, &walk);
  MessageId message;
  if (ArchiveMessage(result, &message)) {
    WriteMessage(message);
    walk.status = 1;
  } else if (result == archives::ArchiveResult::UpToFailure) {
    WriteMessage(MessageId::ImageReadFailedMessage);
    walk.status = 1;
  }
  // Not held open while the window waits, so that it can be moved or
  // deleted meanwhile.
  ImageFile.Close();
  if (walk.status != 0)
    WriteWindowLine(MessageId::DroppedImageFailedFormat, english, name, 1);
  else if (!walk.found)
    WriteWindowLine(MessageId::DroppedNoDiskFormat, english, name, 1);
  // The next path may be relative to where the run started.
  platform::EnterFolder(startFolder);
  return walk.status;
}

// Whether the files can go into outputFolder; if not, says so once, with
// the way out.
bool FolderTakesFiles() {
  const platform::FolderWrite write =
      platform::TryWritingIn(outputFolder, ProbeBytes);
  if (write != platform::FolderWrite::Full &&
      write != platform::FolderWrite::Refused)
    return true;
  const LineValue folder[] = {NameValue(outputFolder)};
  WriteWindowLine(write == platform::FolderWrite::Full
                      ? MessageId::FolderFullFormat
                      : MessageId::FolderRefusedFormat,
                  english, folder, 1);
  return false;
}

int RunImages(int argc, const platform::PathChar* const* argv) {
  // First every disk of the set is only recognised and its dumps gathered,
  // so that no dump of a kind that is merged tells its own errors.
  ForgetDumps();
  ordinal = 0;
  for (int i = 1; i < argc; ++i) {
    if (platform::IsFolder(argv[i]) || !ImageFile.Open(argv[i])) continue;
    VisitImages(Gather, const_cast<platform::PathChar*>(argv[i]));
    ImageFile.Close();
  }
  MergeDumps();
  int status = 0;
  ordinal = 0;
  mergeStatus = 0;
  for (bool& done : mergedDone) done = false;
  for (int i = 1; i < argc; ++i)
    if (WalkFile(argv[i]) != 0) status = 1;
  // An image that changed since it was gathered leaves its merge undone.
  if (platform::EnterFolder(outputFolder)) {
    for (const DiskKindRow& row : DiskKinds)
      if (DumpStateOf(row.kind) == DumpState::Merged &&
          !mergedDone[static_cast<int>(row.kind)])
        ExtractMerged(row.kind);
    platform::EnterFolder(startFolder);
  }
  ForgetDumps();
  return status != 0 || mergeStatus != 0 ? 1 : 0;
}

}  // namespace

int RunDropped(int argc, const platform::PathChar* const* argv) {
  english = !platform::ConsoleShowsCodePage932();
  int status = 0;
  if (argc < 2) {
    WriteMessageWithEnglish(MessageId::DropHintMessage, english);
    status = 1;
  } else {
    // Explorer starts the program in a folder of its choosing (the user's
    // profile, or a system folder where writes fail): the files go beside
    // the image instead. An image whose folder cannot be found is reported
    // as one that cannot be opened.
    platform::FolderOf(argv[1], outputFolder, platform::MaxFolderPath);
    platform::WorkingFolder(startFolder, platform::MaxFolderPath);
    status = FolderTakesFiles() ? RunImages(argc, argv) : 1;
    const LineValue closing[] = {
        NumberValue(static_cast<int>(WrittenFileCount())),
        NameValue(outputFolder)};
    WriteWindowLine(status == 0 ? MessageId::FilesWrittenFormat
                                : MessageId::FilesWrittenFailedFormat,
                    english, closing, 2);
  }
  WriteMessageWithEnglish(MessageId::PressEnterMessage, english);
  platform::WaitForEnter();
  return status;
}

}  // namespace tool
