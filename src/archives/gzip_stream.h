// A gzip file's contents through zlib, member after member, as one stream.
// zlib checks every member's CRC-32 and length, which libarchive's gzip
// filter does not.
#ifndef ARCHIVES_GZIP_STREAM_H_
#define ARCHIVES_GZIP_STREAM_H_

#include <cstddef>
#include <cstdint>

#include "archives/archive_api.h"
#include "platform/byte_source.h"

namespace archives {

class GzipStream {
 public:
  // Starts inflating `source` from its start with the functions of `api`.
  // False when zlib cannot start; then nothing needs closing.
  bool Open(const ArchiveApi& api, platform::ByteSource& source);
  // Places up to `room` (more than 0) inflated bytes at `dest`. Returns the
  // bytes placed (more than 0); 0 at the end of the file, once the last
  // member's checks passed; -1 when a check fails, the file is cut short,
  // it cannot be read, or anything but another member follows a member.
  // After 0 or -1 every further call returns the same.
  int64_t Read(uint8_t* dest, size_t room);
  void Close();

 private:
  // Reads on from the file into `input`; false at its end or on a failure.
  bool Refill();
  // After a member's end: true when another member follows (the stream is
  // reset for it), false at the end of the file (`ended`) or on damage.
  bool NextMember(bool* ended);
  int64_t Fail();

  enum class State { Reading, Ended, Failed };
  const ArchiveApi* api = nullptr;
  platform::ByteSource* source = nullptr;
  int64_t position = 0;
  State state = State::Failed;
  z_stream stream = {};
  uint8_t input[64 * 1024];
};

}  // namespace archives

#endif  // ARCHIVES_GZIP_STREAM_H_
