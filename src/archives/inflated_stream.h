// The inflated bytes of a compressed stream (gzip through zlib, which checks
// every member's CRC-32 and length; bzip2 and xz through libarchive's
// filters), the first bytes that tell what it holds, and a tar reader over
// it.
#ifndef ARCHIVES_INFLATED_STREAM_H_
#define ARCHIVES_INFLATED_STREAM_H_

#include <archive.h>

#include <cstddef>
#include <cstdint>

#include "archives/archive_api.h"
#include "archives/archive_input.h"
#include "archives/archive_kind.h"
#include "archives/gzip_stream.h"
#include "platform/byte_source.h"

namespace archives {

// An instance holds two blocks: make it static.
class InflatedStream {
 public:
  // Starts inflating the stream of `kind` (gzip, bzip2 or xz) that `source`
  // holds. False when it cannot be started; then nothing needs closing.
  bool Open(const ArchiveApi& api, platform::ByteSource& source, ArchiveKind kind);
  void Close();

  // Takes the stream's first bytes, up to SignatureSize, into Head. Returns
  // how many, or -1 when the stream failed before them.
  int32_t ReadHead();
  const uint8_t* Head() const { return head; }

  // As GzipStream::Read, behind the head: more than 0 bytes, 0 at the
  // checked end, -1 on a failure.
  int64_t Read(uint8_t* dest, size_t room);

  // Opens a tar reader over the stream, its head first; nullptr when it
  // cannot be opened. The caller frees it with api.readFree, before Close.
  struct archive* OpenTar();

  // Reads the stream to its end, so that its checks are made: true when
  // they all passed.
  bool Drain();

 private:
  static la_ssize_t ReadForTar(struct archive* reading, void* client,
                               const void** buffer);

  const ArchiveApi* api = nullptr;
  ArchiveKind kind = ArchiveKind::None;
  GzipStream gzip;
  FileInput input;  // the compressed bytes, for libarchive's filters
  struct archive* filtered = nullptr;
  uint8_t head[SignatureSize];
  int32_t headLength = 0;
  int32_t headPending = 0;  // head bytes the tar reader is yet to take
  // The tar reader's block; Drain reads into it once that reader is done.
  uint8_t block[InputBlockSize];
};

}  // namespace archives

#endif  // ARCHIVES_INFLATED_STREAM_H_
