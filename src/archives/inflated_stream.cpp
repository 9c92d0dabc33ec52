// A compressed stream inflated, its head kept, and a tar read over it.
#include "archives/inflated_stream.h"

#include <cerrno>
#include <cstring>

namespace archives {

// Puts two ways of inflating behind one Read: gzip goes to the GzipStream, other kinds to a
// libarchive reader positioned on its raw entry. Open picks the way by kind, and Read and Close
// branch on it. All reads share one forward position, so ReadHead comes before OpenTar, which
// replays the kept head and then continues where it stopped.
bool InflatedStream::Open(const ArchiveApi& functions, platform::ByteSource& source,
                          ArchiveKind streamKind) {
  api = &functions;
  kind = streamKind;
  headLength = headPending = 0;
  if (kind == ArchiveKind::Gzip) return gzip.Open(functions, source);
  filtered = input.Open(functions, source, kind);
  if (filtered == nullptr) return false;
  // The raw format's one entry is the stream's contents.
  struct archive_entry* entry;
  if (api->nextHeader(filtered, &entry) != ARCHIVE_OK) {
    api->readFree(filtered);
    filtered = nullptr;
    return false;
  }
  return true;
}

void InflatedStream::Close() {
  if (kind == ArchiveKind::Gzip) {
    gzip.Close();
  } else if (filtered != nullptr) {
    api->readFree(filtered);
    // Cleared so that a second Close does not free the reader again.
    filtered = nullptr;
  }
}

int64_t InflatedStream::Read(uint8_t* dest, size_t room) {
  if (kind == ArchiveKind::Gzip) return gzip.Read(dest, room);
  // A warning (a failed check) is negative too.
  const la_ssize_t got = api->readData(filtered, dest, room);
  return got < 0 ? -1 : got;
}

int32_t InflatedStream::ReadHead() {
  int64_t got = 0;
  // One read may give fewer bytes than asked, so it repeats until the head is full or the stream
  // ends.
  while (headLength < SignatureSize &&
         (got = Read(head + headLength,
                     static_cast<size_t>(SignatureSize - headLength))) > 0)
    headLength += static_cast<int32_t>(got);
  return got < 0 ? -1 : headLength;
}

la_ssize_t InflatedStream::ReadForTar(struct archive* reading, void* client,
                                      const void** buffer) {
  InflatedStream* stream = static_cast<InflatedStream*>(client);
  // An empty head must fall through to the stream: returning 0 would tell libarchive that the
  // input has ended.
  if (stream->headPending > 0) {
    *buffer = stream->head + (stream->headLength - stream->headPending);
    const int32_t got = stream->headPending;
    stream->headPending = 0;
    return got;
  }
  *buffer = stream->block;
  const int64_t got = stream->Read(stream->block, InputBlockSize);
  if (got < 0) {
    stream->api->setError(reading, EIO, "the compressed stream is damaged");
    return ARCHIVE_FATAL;
  }
  return static_cast<la_ssize_t>(got);
}

struct archive* InflatedStream::OpenTar() {
  // Set before opening, which may already call ReadForTar.
  headPending = headLength;
  return OpenReader(*api, ArchiveKind::Tar, ReadForTar, nullptr, nullptr, this);
}

bool InflatedStream::Drain() {
  int64_t got;
  // A tar reader can stop at the archive's end marker, before the compressed stream's closing
  // checks are reached.
  while ((got = Read(block, InputBlockSize)) > 0) {
  }
  return got == 0;
}

}  // namespace archives
