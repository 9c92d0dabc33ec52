// A gzip file inflated through zlib, member after member.
#include "archives/gzip_stream.h"

namespace archives {

bool GzipStream::Open(const ArchiveApi& functions, platform::ByteSource& file) {
  api = &functions;
  source = &file;
  position = 0;
  stream = {};
  if (api->zInflateInit2(&stream, 15 + 16, ZLIB_VERSION, sizeof stream) !=
      Z_OK) {
    state = State::Failed;
    return false;
  }
  state = State::Reading;
  return true;
}

void GzipStream::Close() { api->zInflateEnd(&stream); }

int64_t GzipStream::Fail() {
  state = State::Failed;
  return -1;
}

bool GzipStream::Refill() {
  const int32_t got = source->ReadAt(position, input, sizeof input);
  if (got == 0) return false;
  position += got;
  stream.next_in = input;
  stream.avail_in = static_cast<uInt>(got);
  return true;
}

bool GzipStream::NextMember(bool* ended) {
  *ended = false;
  if (stream.avail_in == 0) {
    // Two bytes tell the end of the file from a member's magic.
    const int32_t more = source->ReadAt(position, input, 2);
    if (more == 0 && !source->Failed()) {
      *ended = true;
      return false;
    }
    if (more < 2) return false;
    position += more;
    stream.next_in = input;
    stream.avail_in = static_cast<uInt>(more);
  }
  return stream.next_in[0] == 0x1F &&
         (stream.avail_in < 2 || stream.next_in[1] == 0x8B) &&
         api->zInflateReset(&stream) == Z_OK;
}

int64_t GzipStream::Read(uint8_t* dest, size_t room) {
  if (state == State::Ended) return 0;
  if (state == State::Failed) return -1;
  const uInt want = room > (1u << 30) ? (1u << 30) : static_cast<uInt>(room);
  stream.next_out = dest;
  stream.avail_out = want;
  while (stream.avail_out == want) {
    if (stream.avail_in == 0 && !Refill()) return Fail();  // cut, or unread
    const int inflated = api->zInflate(&stream, Z_NO_FLUSH);
    if (inflated == Z_STREAM_END) {
      // This member's CRC-32 and length were right.
      bool ended;
      if (NextMember(&ended)) continue;
      if (!ended) return Fail();
      state = State::Ended;
      break;
    }
    // No progress with input at hand is damage, as is every other error.
    if (inflated == Z_BUF_ERROR && stream.avail_in == 0) continue;
    if (inflated != Z_OK) return Fail();
  }
  return want - stream.avail_out;
}

}  // namespace archives
