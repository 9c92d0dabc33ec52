// Readers of libarchive over this tool's bytes: the archive file through a
// byte source's positional reads, or any stream a callback gives, with only
// the format (and filter) of the archive's kind turned on: each one enabled
// is parsing surface.
#ifndef ARCHIVES_ARCHIVE_INPUT_H_
#define ARCHIVES_ARCHIVE_INPUT_H_

#include <archive.h>

#include <cstdint>

#include "archives/archive_api.h"
#include "archives/archive_kind.h"
#include "platform/byte_source.h"

namespace archives {

// What libarchive is handed at a time.
constexpr int32_t InputBlockSize = 64 * 1024;

// Opens a reader of `kind` with the functions of `api`, whose bytes `read`
// gives from `client`, which `seek` and `skip` move in where they are given
// (nullptr: not at all); nullptr when it cannot be opened. The caller frees
// it with api.readFree.
struct archive* OpenReader(const ArchiveApi& api, ArchiveKind kind,
                           archive_read_callback* read,
                           archive_seek_callback* seek,
                           archive_skip_callback* skip, void* client);

// The archive file read through `source`, a block at a time, with seeks and
// skips where the format wants them. An instance holds its block: make it
// static. It must outlive the reader it opens.
class FileInput {
 public:
  // Opens a reader of `kind` over `source` from its start; nullptr when it
  // cannot be opened.
  struct archive* Open(const ArchiveApi& api, platform::ByteSource& source,
                       ArchiveKind kind);

 private:
  static la_ssize_t Read(struct archive* reading, void* client,
                         const void** buffer);
  static la_int64_t Seek(struct archive* reading, void* client,
                         la_int64_t offset, int whence);
  static la_int64_t Skip(struct archive* reading, void* client,
                         la_int64_t request);

  const ArchiveApi* api = nullptr;
  platform::ByteSource* source = nullptr;
  int64_t position = 0;
  uint8_t block[InputBlockSize];
};

}  // namespace archives

#endif  // ARCHIVES_ARCHIVE_INPUT_H_
