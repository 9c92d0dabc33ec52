// The extraction of a recognised disk's files, each read as one run.
#include "tool/extraction.h"

#include "tool/message_writer.h"
#include "tool/output_file.h"
#include "tool/tool_state.h"
#include "tool/walk_observer.h"

namespace tool {

bool CutFile(const char* name, int32_t track, int32_t c, int32_t h, int32_t r,
             int32_t n, int32_t skip, int32_t size) {
  // Every file, header included, must fit the transfer buffer.
  if (skip < 0 || size < 0 || size > TransferBufferSize - skip) return false;
  const int32_t wanted = skip + size;
  const int32_t got =
      Image.ReadSectors(track, c, h, r, n, TransferBuffer, wanted);
  FileAccount account;
  account.name = name;
  account.size = size;
  if (got == 0) {
    account.result = FileResult::Missing;
    Observer().File(account);
    WriteFileMessage(MessageId::FileMissingFormat, name);
    return false;
  }
  WriteProgress(name);

  // Only the bytes this read delivered are written: the buffer behind them
  // holds what earlier reads left there.
  const int32_t kept = got > skip ? got - skip : 0;
  const bool complete = kept == size;
  if (!complete)
    WriteFileMessage(MessageId::FileIncompleteFormat, name, kept, size);
  // What the dump recorded of the sectors read, before a later read
  // replaces it.
  const d88::SectorReport report = Image.LastReadReport();
  account.kept = kept;
  account.report = report;
  if (!WriteOutputFile(name, TransferBuffer + skip, kept)) {
    account.result = FileResult::WriteFailed;
    Observer().File(account);
    WriteFileMessage(MessageId::WriteFailedFormat, name);
    return false;
  }
  NoteWrittenFile(name);
  account.result = complete ? FileResult::Complete : FileResult::Incomplete;
  Observer().File(account);
  // The bytes are the best the dump has, and written as they are; but a
  // file that holds a failed read, or one of two copies that differ, is
  // no success.
  if (report.Failed())
    WriteFileMessage(MessageId::FailedSectorFormat, name,
                     static_cast<int>(report.failedTrack),
                     static_cast<int>(report.failedSector));
  if (report.Duplicated())
    WriteFileMessage(MessageId::DuplicateSectorFormat, name,
                     static_cast<int>(report.duplicateTrack),
                     static_cast<int>(report.duplicateSector));
  return complete && !report.Failed() && !report.Duplicated();
}

bool ExtractDisk(DiskKind kind) {
  CataloguedFile files[MaxKindFiles];
  const int32_t count = CataloguedFiles(kind, files);
  bool complete = true;
  // Every file is cut, also after one failed.
  for (int32_t i = 0; i < count; ++i) {
    const FileEntry& entry = files[i].entry;
    complete =
        CutFile(files[i].name, entry.track, entry.track >> 1, entry.track & 1,
                entry.sector, SizeCode, HeaderSkip, entry.size) &&
        complete;
  }
  return complete;
}

}  // namespace tool
