// A dropped run: several images, their files beside the first, a window
// that waits to be read.
#include "tool/dropped_run.h"

#include "platform/console.h"
#include "platform/folder.h"
#include "tool/disk_walk.h"
#include "tool/message_writer.h"
#include "tool/messages.h"
#include "tool/tool_state.h"

namespace tool {

namespace {

// Static: a path may take Windows' whole 32767 units.
platform::PathChar outputFolder[platform::MaxFolderPath];
platform::PathChar startFolder[platform::MaxFolderPath];
char folderText[MaxMessageSize / 2];

// Walks the image `path`, which is opened from the working directory the
// run started in, with its files going to outputFolder.
int WalkInto(const platform::PathChar* path) {
  if (!OpenImageFile(path)) return 1;
  if (!platform::EnterFolder(outputFolder)) {
    WriteMessage(MessageId::OpenFailedMessage);
    return 1;
  }
  const int status = WalkImageFile();
  // Not held open while the window waits, so that it can be moved or
  // deleted meanwhile.
  Image.Open(nullptr);
  ImageFile.Close();
  // The next path may be relative to where the run started.
  platform::EnterFolder(startFolder);
  return status;
}

}  // namespace

int RunDropped(int argc, const platform::PathChar* const* argv) {
  const bool english = !platform::ConsoleShowsCodePage932();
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
    for (int i = 1; i < argc; ++i)
      if (WalkInto(argv[i]) != 0) status = 1;
    platform::FolderText(outputFolder, folderText, sizeof folderText);
    WriteMessageWithEnglish(MessageId::FilesWrittenFormat, english,
                            static_cast<int>(WrittenFileCount()), folderText);
  }
  WriteMessageWithEnglish(MessageId::PressEnterMessage, english);
  platform::WaitForEnter();
  return status;
}

}  // namespace tool
