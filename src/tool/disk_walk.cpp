// The walk over an image's disks, or over each image of an archive.
#include "tool/disk_walk.h"

#include "archives/archive_images.h"
#include "archives/archive_kind.h"
#include "platform/file_source.h"
#include "platform/memory_source.h"
#include "tool/extraction.h"
#include "tool/message_writer.h"
#include "tool/messages.h"
#include "tool/tool_state.h"
#include "tool/walk_observer.h"

namespace tool {

bool ArchiveMessage(archives::ArchiveResult result, MessageId* message) {
  switch (result) {
    case archives::ArchiveResult::Unsupported:
      *message = MessageId::NoArchiveSupportMessage;
      return true;
    case archives::ArchiveResult::UnknownFormat:
      *message = MessageId::UnknownArchiveFormatMessage;
      return true;
    case archives::ArchiveResult::Encrypted:
      *message = MessageId::EncryptedArchiveMessage;
      return true;
    case archives::ArchiveResult::Nested:
      *message = MessageId::NestedArchiveMessage;
      return true;
    case archives::ArchiveResult::NoImage:
      *message = MessageId::NoImageInArchiveMessage;
      return true;
    case archives::ArchiveResult::TooLarge:
      *message = MessageId::ArchiveTooLargeMessage;
      return true;
    case archives::ArchiveResult::Complete:
    case archives::ArchiveResult::UpToFailure:
      break;
  }
  return false;
}

DiskFinding FindDiskKind(int32_t index) {
  Image.SelectDisk(index);
  Image.SetSectorRange(FirstSector, LastSector);
  // Checking the count keeps a signature that an earlier disk left in the
  // buffer from being taken for this disk's.
  if (Image.ReadSectors(IdTrack, IdCylinder, IdHead, IdSector, IdSizeCode,
                        TransferBuffer, IdSectorSize) != IdSectorSize)
    return DiskFinding::NoIdSector;
  DiskKind kind;
  if (!RecognizeDisk(TransferBuffer, &kind)) return DiskFinding::OtherBytes;
  return FindingOf(kind);
}

bool EndImageWalk() {
  bool complete = true;
  if (Image.MoreDisks()) {
    WriteMessage(MessageId::TooManyDisksMessage);
    complete = false;
  }
  // Whatever failed to read has already been passed over or reported as a
  // file; this says that the image held more than could be read, or was cut
  // short inside a disk.
  if (Image.ReadFailed() || Image.Truncated()) {
    WriteMessage(MessageId::ImageReadFailedMessage);
    complete = false;
  }
  return complete;
}

int WalkDisks() {
  bool complete = true;
  const int32_t diskCount = Image.DiskCount();
  for (int32_t i = 0; i < diskCount; ++i) {
    const DiskFinding finding = FindDiskKind(i);
    Observer().Disk(i, finding);
    DiskKind kind;
    if (!KindOf(finding, &kind)) continue;
    WriteMessage(KindRow(kind).message);
    complete = ExtractDisk(kind) && complete;
  }
  complete = EndImageWalk() && complete;
  Observer().EndImage(Image.MoreDisks(), Image.ReadFailed(), Image.Truncated());
  return complete ? 0 : 1;
}

int WalkArchive(platform::ByteSource& source, archives::ArchiveKind kind) {
  archives::ArchiveImages images;
  const archives::ArchiveResult result =
      archives::ReadArchiveImages(source, kind, &images);
  Observer().Archive(result);
  int status = 1;
  MessageId message;
  if (ArchiveMessage(result, &message)) {
    WriteMessage(message);
  } else {
    // Each member is an image file of its own, walked as if given in turn.
    status = 0;
    for (int32_t i = 0; i < images.count; ++i) {
      platform::MemorySource member(images.Data(i), images.Size(i));
      Observer().BeginImage(member, images.Name(i));
      Image.Open(member);
      if (WalkDisks() != 0) status = 1;
      Image.Open(nullptr);
    }
    // The member that failed, and those behind it, were not walked.
    if (result == archives::ArchiveResult::UpToFailure) {
      WriteMessage(MessageId::ImageReadFailedMessage);
      status = 1;
    }
  }
  archives::ReleaseArchiveImages();
  return status;
}

bool OpenImageFile(const platform::PathChar* path) {
  if (ImageFile.Open(path)) return true;
  WriteMessage(MessageId::OpenFailedMessage);
  return false;
}

int WalkImageFile() {
  // An archive is known by its first bytes; every other file is an image
  // and never reaches the archive library.
  uint8_t head[archives::SignatureSize];
  const archives::ArchiveKind kind =
      archives::ArchiveKindOf(head, ImageFile.ReadAt(0, head, sizeof head));
  if (kind != archives::ArchiveKind::None) return WalkArchive(ImageFile, kind);
  Observer().BeginImage(ImageFile, nullptr);
  Image.Open(ImageFile);
  return WalkDisks();
}

}  // namespace tool
