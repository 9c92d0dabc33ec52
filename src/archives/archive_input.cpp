// libarchive's readers: a byte source's positional reads or a stream's callback
// as its input, and the formats and filters it may take.
#include "archives/archive_input.h"

#include <cerrno>
#include <cstdio>

namespace archives {

namespace {

// Enables the one format (and filter) that `kind` needs. A filter that
// libarchive would run as an outside program (it says so with
// ARCHIVE_WARN) is no filter of this tool's.
bool Configure(const ArchiveApi& api, struct archive* reading,
               ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::Zip:
      return api.supportZip(reading) == ARCHIVE_OK;
    case ArchiveKind::SevenZip:
      return api.support7zip(reading) == ARCHIVE_OK;
    case ArchiveKind::Tar:
      return api.supportTar(reading) == ARCHIVE_OK;
    case ArchiveKind::Lzh:
      // LZH names are Shift_JIS as a rule; where iconv cannot convert it,
      // only a name in ASCII reads.
      if (api.supportLha(reading) != ARCHIVE_OK) return false;
      api.setFormatOption(reading, "lha", "hdrcharset", "CP932");
      return true;
    case ArchiveKind::Bzip2:
      return api.supportBzip2(reading) == ARCHIVE_OK &&
             api.supportRaw(reading) == ARCHIVE_OK;
    case ArchiveKind::Xz:
      return api.supportXz(reading) == ARCHIVE_OK &&
             api.supportRaw(reading) == ARCHIVE_OK;
    case ArchiveKind::Gzip:  // read with zlib
    case ArchiveKind::Rar:   // never read
    case ArchiveKind::None:
      break;
  }
  return false;
}

}  // namespace

struct archive* OpenReader(const ArchiveApi& api, ArchiveKind kind,
                           archive_read_callback* read,
                           archive_seek_callback* seek,
                           archive_skip_callback* skip, void* client) {
  struct archive* reading = api.readNew();
  if (reading == nullptr) return nullptr;
  if (!Configure(api, reading, kind) ||
      api.setReadCallback(reading, read) != ARCHIVE_OK ||
      (seek != nullptr && api.setSeekCallback(reading, seek) != ARCHIVE_OK) ||
      (skip != nullptr && api.setSkipCallback(reading, skip) != ARCHIVE_OK) ||
      api.setCallbackData(reading, client) != ARCHIVE_OK ||
      api.open1(reading) != ARCHIVE_OK) {
    api.readFree(reading);
    return nullptr;
  }
  return reading;
}

struct archive* FileInput::Open(const ArchiveApi& functions,
                                platform::ByteSource& from, ArchiveKind kind) {
  api = &functions;
  source = &from;
  position = 0;
  return OpenReader(functions, kind, Read, Seek, Skip, this);
}

la_ssize_t FileInput::Read(struct archive* reading, void* client,
                           const void** buffer) {
  FileInput* file = static_cast<FileInput*>(client);
  const int32_t got =
      file->source->ReadAt(file->position, file->block, InputBlockSize);
  if (got == 0 && file->source->Failed()) {
    file->api->setError(reading, EIO, "the archive cannot be read");
    return ARCHIVE_FATAL;
  }
  file->position += got;
  *buffer = file->block;
  return got;
}

la_int64_t FileInput::Seek(struct archive*, void* client, la_int64_t offset,
                           int whence) {
  FileInput* file = static_cast<FileInput*>(client);
  const int64_t size = file->source->Size();
  int64_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) {
    if (size < 0) return ARCHIVE_FATAL;
    base = size;
  }
  // Offsets come from the archive's own fields: no sum may overflow.
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
    return ARCHIVE_FATAL;
  file->position = base + offset;
  return file->position;
}

la_int64_t FileInput::Skip(struct archive*, void* client, la_int64_t request) {
  FileInput* file = static_cast<FileInput*>(client);
  const int64_t size = file->source->Size();
  if (request < 0) return 0;
  if (size >= 0 && request > size - file->position)
    request = size > file->position ? size - file->position : 0;
  file->position += request;
  return request;
}

}  // namespace archives
