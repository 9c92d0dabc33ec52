#include "tool/disk_walk.h"

#include <cstdio>
#include <cstring>

#include "archives/archive_images.h"
#include "archives/archive_kind.h"
#include "d88/file_source.h"
#include "d88/memory_source.h"
#include "tool/message_writer.h"
#include "tool/messages.h"
#include "tool/output_file.h"
#include "tool/tool_state.h"
#include "tool/walk_observer.h"

namespace tool {

namespace {

// The file named on the command line: an image, or an archive of them.
d88::FileSource file;

constexpr uint8_t SystemDiskSignature[6] = {0x00, 0x00, 0xFC, 0x06, 0x00, 0x00};
// "　シナリオ　ディスク　ＶＯＬ１"
constexpr uint8_t ScenarioDiskSignature[30] = {
    0x81, 0x40, 0x83, 0x56, 0x83, 0x69, 0x83, 0x8A, 0x83, 0x49,
    0x81, 0x40, 0x83, 0x66, 0x83, 0x42, 0x83, 0x58, 0x83, 0x4E,
    0x81, 0x40, 0x82, 0x75, 0x82, 0x6E, 0x82, 0x6B, 0x82, 0x50};
// "キャンペーン　ディスク　ＶＯＬ１"
constexpr uint8_t CampaignDiskSignature[32] = {
    0x83, 0x4C, 0x83, 0x83, 0x83, 0x93, 0x83, 0x79, 0x81, 0x5B, 0x83,
    0x93, 0x81, 0x40, 0x83, 0x66, 0x83, 0x42, 0x83, 0x58, 0x83, 0x4E,
    0x81, 0x40, 0x82, 0x75, 0x82, 0x6E, 0x82, 0x6B, 0x82, 0x50};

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

DiskFinding FindingOf(DiskKind kind) {
  switch (kind) {
    case DiskKind::System:
      return DiskFinding::System;
    case DiskKind::Scenario:
      return DiskFinding::Scenario;
    case DiskKind::Campaign:
      return DiskFinding::Campaign;
  }
  return DiskFinding::OtherBytes;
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

bool RecognizeDisk(const uint8_t* sector, DiskKind* kind) {
  // In this order: the first match decides.
  if (std::memcmp(sector, SystemDiskSignature, sizeof SystemDiskSignature) ==
      0) {
    *kind = DiskKind::System;
  } else if (std::memcmp(sector, ScenarioDiskSignature,
                         sizeof ScenarioDiskSignature) == 0) {
    *kind = DiskKind::Scenario;
  } else if (std::memcmp(sector, CampaignDiskSignature,
                         sizeof CampaignDiskSignature) == 0) {
    *kind = DiskKind::Campaign;
  } else {
    return false;
  }
  return true;
}

int WalkDisks() {
  bool complete = true;
  const int32_t diskCount = Image.DiskCount();
  for (int32_t i = 0; i < diskCount; ++i) {
    Image.SelectDisk(i);
    Image.SetSectorRange(1, 16);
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

namespace {

// Whether the argument `arg` is exactly the ASCII `option`.
template <typename Char>
bool IsOption(const Char* arg, const char* option) {
  for (; *option != '\0'; ++arg, ++option)
    if (*arg != static_cast<Char>(*option)) return false;
  return *arg == 0;
}

int Run(int argc, const platform::PathChar* const* argv,
        const char* programName) {
  if (argc != 2) {
    WriteUnconvertedMessageFormat(UsageFormat, programName);
    return 1;
  }
  // The two options every user tries first; an image of either name is
  // given as ./--help.
  if (IsOption(argv[1], "--help")) {
    char usage[MaxMessageSize];
    std::snprintf(usage, sizeof usage, UsageFormat, programName);
    WriteStandardOutput(usage);
    WriteStandardOutput(HelpText);
    return 0;
  }
  if (IsOption(argv[1], "--version")) {
    char version[MaxMessageSize];
    std::snprintf(version, sizeof version, VersionFormat, D88EXTRACT_VERSION);
    WriteStandardOutput(version);
    return 0;
  }
  if (!file.Open(argv[1])) {
    WriteMessage(OpenFailedMessage);
    return 1;
  }
  // An archive is known by its first bytes; every other file is an image
  // and never reaches the archive library.
  uint8_t head[archives::SignatureSize];
  const archives::ArchiveKind kind =
      archives::ArchiveKindOf(head, file.ReadAt(0, head, sizeof head));
  if (kind != archives::ArchiveKind::None) return WalkArchive(file, kind);
  Observer().BeginImage(file, nullptr);
  Image.Open(file);
  return WalkDisks();
}

}  // namespace

int RunTool(int argc, const platform::PathChar* const* argv,
            const char* programName) {
  HandleInterrupts();
  const int status = Run(argc, argv, programName);
  FlushProgress();
  return status;
}

}  // namespace tool
