// The walk over an image's disks, or over each image of an archive.
#include "tool/disk_walk.h"

#include "archives/archive_images.h"
#include "archives/archive_kind.h"
#include "d88/memory_source.h"
#include "tool/extraction.h"
#include "tool/message_writer.h"
#include "tool/messages.h"
#include "tool/tool_state.h"
#include "tool/walk_observer.h"

namespace tool {

namespace {

const char* RecognitionMessage(DiskKind kind) {
  switch (kind) {
    case DiskKind::System:
      return SystemDiskMessage;
    case DiskKind::Scenario:
      return ScenarioDiskMessage;
    case DiskKind::Campaign:
      return CampaignDiskMessage;
  }
  return "";
}

// The message for an archive that yields no image to walk.
const char* ArchiveMessage(archives::ArchiveResult result) {
  switch (result) {
    case archives::ArchiveResult::Unsupported:
      return NoArchiveSupportMessage;
    case archives::ArchiveResult::UnknownFormat:
      return UnknownArchiveFormatMessage;
    case archives::ArchiveResult::Encrypted:
      return EncryptedArchiveMessage;
    case archives::ArchiveResult::Nested:
      return NestedArchiveMessage;
    case archives::ArchiveResult::NoImage:
      return NoImageInArchiveMessage;
    case archives::ArchiveResult::TooLarge:
      return ArchiveTooLargeMessage;
    case archives::ArchiveResult::Complete:
    case archives::ArchiveResult::UpToFailure:
      break;
  }
  return nullptr;
}

}  // namespace

int WalkDisks() {
  bool complete = true;
  const int32_t diskCount = Image.DiskCount();
  for (int32_t i = 0; i < diskCount; ++i) {
    Image.SelectDisk(i);
    Image.SetSectorRange(FirstSector, LastSector);
    // Checking the count keeps a signature that an earlier disk left in the
    // buffer from being taken for this disk's.
    if (Image.ReadSectors(IdTrack, IdCylinder, IdHead, IdSector, IdSizeCode,
                          TransferBuffer, IdSectorSize) != IdSectorSize) {
      Observer().Disk(i, DiskFinding::NoIdSector);
      continue;
    }
    DiskKind kind;
    if (!RecognizeDisk(TransferBuffer, &kind)) {
      Observer().Disk(i, DiskFinding::OtherBytes);
      continue;
    }
    Observer().Disk(i, FindingOf(kind));
    WriteMessage(RecognitionMessage(kind));
    complete = ExtractDisk(kind) && complete;
  }
  if (Image.MoreDisks()) {
    WriteMessage(TooManyDisksMessage);
    complete = false;
  }
  // Whatever failed to read has already been passed over or reported as a
  // file; this says that the image held more than could be read, or was cut
  // short inside a disk.
  if (Image.ReadFailed() || Image.Truncated()) {
    WriteMessage(ImageReadFailedMessage);
    complete = false;
  }
  Observer().EndImage(Image.MoreDisks(), Image.ReadFailed(), Image.Truncated());
  return complete ? 0 : 1;
}

int WalkArchive(d88::ByteSource& source, archives::ArchiveKind kind) {
  archives::ArchiveImages images;
  const archives::ArchiveResult result =
      archives::ReadArchiveImages(source, kind, &images);
  Observer().Archive(result);
  int status = 1;
  if (const char* message = ArchiveMessage(result)) {
    WriteMessage(message);
  } else {
    // Each member is an image file of its own, walked as if given in turn.
    status = 0;
    for (int32_t i = 0; i < images.count; ++i) {
      d88::MemorySource member(images.Data(i), images.Size(i));
      Observer().BeginImage(member, images.Name(i));
      Image.Open(member);
      if (WalkDisks() != 0) status = 1;
      Image.Open(nullptr);
    }
    // The member that failed, and those behind it, were not walked.
    if (result == archives::ArchiveResult::UpToFailure) {
      WriteMessage(ImageReadFailedMessage);
      status = 1;
    }
  }
  archives::ReleaseArchiveImages();
  return status;
}

}  // namespace tool
