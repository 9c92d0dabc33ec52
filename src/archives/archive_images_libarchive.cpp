// Archives through libarchive, with only the formats and filters that D88
// images come in: each one enabled is parsing surface. A gzip stream goes
// to zlib itself (GzipStream), which checks every member's CRC-32 and
// length, where libarchive's gzip filter checks neither; a tar inside it is
// read by libarchive from what zlib inflates.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archives/archive_api.h"
#include "archives/archive_images.h"
#include "archives/gzip_stream.h"
#include "archives/member_names.h"
#include "platform/names.h"

namespace archives {

namespace {

constexpr int32_t BlockSize = 64 * 1024;

// The state below is that of the one archive a run reads. It is static
// because it is large (three read blocks) and libarchive's callbacks reach
// it through a pointer that must outlive each call.

// The libraries' functions, once an archive has come.
const ArchiveApi* api = nullptr;

// The archive file, read through the same positional reads as an image.
struct FileInput {
  d88::ByteSource* source = nullptr;
  int64_t position = 0;
  uint8_t block[BlockSize];
};
FileInput fileInput;

// The inflated bytes of a compressed stream: zlib's for gzip, libarchive's
// filter (with its raw format) for bzip2 and xz.
class InflatedStream {
 public:
  // False when the stream cannot be started; then nothing needs closing.
  bool Open(d88::ByteSource& source, ArchiveKind kind);
  // As GzipStream::Read: more than 0 bytes, 0 at the checked end, -1 on a
  // failure.
  int64_t Read(uint8_t* dest, size_t room);
  void Close();

 private:
  ArchiveKind kind = ArchiveKind::None;
  GzipStream gzip;
  struct archive* filtered = nullptr;
};
InflatedStream inflated;

// A compressed stream's inflated bytes for the tar reader: first the
// `pending` bytes already taken from it to see what it holds, then the rest.
struct StreamInput {
  InflatedStream* stream = nullptr;
  int32_t pending = 0;
  uint8_t block[BlockSize];
};
StreamInput streamInput;

// The members kept: their bytes back to back from the start of `bytes`,
// and where each ends, in one buffer taken once and only as far as it is
// written (the pages behind stay untouched).
struct Kept {
  uint8_t* bytes = nullptr;
  uint32_t* ends = nullptr;
  size_t used = 0;
  int32_t count = 0;
};
Kept kept;

// The names of the members kept, by their index there.
char memberNames[MaxNamedMembers][MaxMemberNameSize];

// Holds the name of `entry` as that of kept member `index`.
void NameMember(int32_t index, struct archive_entry* entry) {
  if (index >= MaxNamedMembers) return;
  const char* name = api->pathnameUtf8(entry);
  if (name == nullptr) name = api->pathname(entry);
  std::snprintf(memberNames[index], sizeof memberNames[index], "%s",
                name != nullptr ? name : "");
}

la_ssize_t ReadFile(struct archive* reading, void* client,
                    const void** buffer) {
  FileInput* file = static_cast<FileInput*>(client);
  const int32_t got =
      file->source->ReadAt(file->position, file->block, BlockSize);
  if (got == 0 && file->source->Failed()) {
    api->setError(reading, EIO, "the archive cannot be read");
    return ARCHIVE_FATAL;
  }
  file->position += got;
  *buffer = file->block;
  return got;
}

la_int64_t SeekFile(struct archive*, void* client, la_int64_t offset,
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

la_int64_t SkipFile(struct archive*, void* client, la_int64_t request) {
  FileInput* file = static_cast<FileInput*>(client);
  const int64_t size = file->source->Size();
  if (request < 0) return 0;
  if (size >= 0 && request > size - file->position)
    request = size > file->position ? size - file->position : 0;
  file->position += request;
  return request;
}

la_ssize_t ReadStream(struct archive* reading, void* client,
                      const void** buffer) {
  StreamInput* input = static_cast<StreamInput*>(client);
  *buffer = input->block;
  if (input->pending > 0) {
    const int32_t got = input->pending;
    input->pending = 0;
    return got;
  }
  const int64_t got = input->stream->Read(input->block, BlockSize);
  if (got < 0) {
    api->setError(reading, EIO, "the compressed stream is damaged");
    return ARCHIVE_FATAL;
  }
  return static_cast<la_ssize_t>(got);
}

// Enables the one format (and filter) that `kind` needs. A filter that
// libarchive would run as an outside program (it says so with
// ARCHIVE_WARN) is no filter of this tool's.
bool Configure(struct archive* reading, ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::Zip:
      return api->supportZip(reading) == ARCHIVE_OK;
    case ArchiveKind::SevenZip:
      return api->support7zip(reading) == ARCHIVE_OK;
    case ArchiveKind::Tar:
      return api->supportTar(reading) == ARCHIVE_OK;
    case ArchiveKind::Lzh:
      // LZH names are Shift_JIS as a rule; where iconv cannot convert it,
      // only a name in ASCII reads.
      if (api->supportLha(reading) != ARCHIVE_OK) return false;
      api->setFormatOption(reading, "lha", "hdrcharset", "CP932");
      return true;
    case ArchiveKind::Bzip2:
      return api->supportBzip2(reading) == ARCHIVE_OK &&
             api->supportRaw(reading) == ARCHIVE_OK;
    case ArchiveKind::Xz:
      return api->supportXz(reading) == ARCHIVE_OK &&
             api->supportRaw(reading) == ARCHIVE_OK;
    case ArchiveKind::Gzip:  // read with zlib
    case ArchiveKind::Rar:   // never read
    case ArchiveKind::None:
      break;
  }
  return false;
}

// Opens a reader of `kind` whose bytes `read` gives from `client`, which
// `seek` and `skip` move in where they are given; nullptr when it cannot
// be.
struct archive* OpenReader(ArchiveKind kind, archive_read_callback* read,
                           archive_seek_callback* seek,
                           archive_skip_callback* skip, void* client) {
  struct archive* reading = api->readNew();
  if (reading == nullptr) return nullptr;
  if (!Configure(reading, kind) ||
      api->setReadCallback(reading, read) != ARCHIVE_OK ||
      (seek != nullptr && api->setSeekCallback(reading, seek) != ARCHIVE_OK) ||
      (skip != nullptr && api->setSkipCallback(reading, skip) != ARCHIVE_OK) ||
      api->setCallbackData(reading, client) != ARCHIVE_OK ||
      api->open1(reading) != ARCHIVE_OK) {
    api->readFree(reading);
    return nullptr;
  }
  return reading;
}

// Opens a reader of `kind` over the archive file from its start.
struct archive* OpenFile(d88::ByteSource& source, ArchiveKind kind) {
  fileInput.source = &source;
  fileInput.position = 0;
  return OpenReader(kind, ReadFile, SeekFile, SkipFile, &fileInput);
}

// Opens a tar reader over `stream`, whose first `pending` bytes are
// already in streamInput's block.
struct archive* OpenTarInStream(InflatedStream& stream, int32_t pending) {
  streamInput.stream = &stream;
  streamInput.pending = pending;
  return OpenReader(ArchiveKind::Tar, ReadStream, nullptr, nullptr,
                    &streamInput);
}

bool InflatedStream::Open(d88::ByteSource& source, ArchiveKind streamKind) {
  kind = streamKind;
  if (kind == ArchiveKind::Gzip) return gzip.Open(*api, source);
  filtered = OpenFile(source, kind);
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

int64_t InflatedStream::Read(uint8_t* dest, size_t room) {
  if (kind == ArchiveKind::Gzip) return gzip.Read(dest, room);
  // A warning (a failed check) is negative too.
  const la_ssize_t got = api->readData(filtered, dest, room);
  return got < 0 ? -1 : got;
}

void InflatedStream::Close() {
  if (kind == ArchiveKind::Gzip) {
    gzip.Close();
  } else if (filtered != nullptr) {
    api->readFree(filtered);
    filtered = nullptr;
  }
}

// Reads the stream to its end, so that its checks are made: true when they
// all passed.
bool DrainStream(InflatedStream& stream) {
  int64_t got;
  while ((got = stream.Read(streamInput.block, BlockSize)) > 0) {
  }
  return got == 0;
}

// Whether a member's name, in whichever form libarchive can give it,
// passes `narrow` (or `wide`, for the form only Windows may have).
bool NameIs(struct archive_entry* entry, bool (*narrow)(const char*),
            bool (*wide)(const wchar_t*)) {
  if (const char* name = api->pathnameUtf8(entry)) return narrow(name);
  if (const char* name = api->pathname(entry)) return narrow(name);
  return wide(api->pathnameW(entry));
}

bool HasImageName(struct archive_entry* entry) {
  return NameIs(entry, IsImageName, IsImageName);
}

// A regular file that is no macOS metadata: what a run may take.
bool IsCandidate(struct archive_entry* entry) {
  return api->filetype(entry) == AE_IFREG &&
         !NameIs(entry, IsMacMetadata, IsMacMetadata);
}

// The next member's header: true with `entry` set, false at the end or
// when the archive breaks (`broken`). A warning counts as broken but for
// a name that cannot be shown in any form: that member only has no name.
bool NextMember(struct archive* reading, struct archive_entry** entry,
                bool* broken) {
  const int result = api->nextHeader(reading, entry);
  if (result == ARCHIVE_EOF) return false;
  if (result == ARCHIVE_OK) return true;
  if (result == ARCHIVE_WARN && api->pathname(*entry) == nullptr &&
      api->pathnameW(*entry) == nullptr)
    return true;
  *broken = true;
  return false;
}

enum class MemberRead { Whole, Failed, TooLarge };

// Places what `read` gives (more than 0 bytes, 0 at the end, less on a
// failure) in the buffer from `*end` on, which it moves along, up to
// MaxImagesSize: one byte more than that is TooLarge.
template <typename ReadFunction>
MemberRead Fill(ReadFunction read, size_t* end) {
  for (;;) {
    if (*end == MaxImagesSize) {
      uint8_t probe;
      const int64_t got = read(&probe, 1);
      if (got > 0) return MemberRead::TooLarge;
      return got < 0 ? MemberRead::Failed : MemberRead::Whole;
    }
    const int64_t got = read(kept.bytes + *end, MaxImagesSize - *end);
    if (got < 0) return MemberRead::Failed;
    if (got == 0) return MemberRead::Whole;
    *end += static_cast<size_t>(got);
  }
}

// Appends the current member's data behind the bytes kept. On Failed and
// TooLarge, what is kept is as it was.
MemberRead ReadMember(struct archive* reading, struct archive_entry* entry) {
  const size_t start = kept.used;
  size_t end = start;
  // A warning (a failed check) is negative too: its bytes are not taken.
  MemberRead result = Fill(
      [reading](uint8_t* dest, size_t room) -> int64_t {
        return api->readData(reading, dest, room);
      },
      &end);
  // A member that ends before the size its header gives is cut.
  if (result == MemberRead::Whole && api->sizeIsSet(entry) &&
      static_cast<int64_t>(end - start) != api->size(entry))
    result = MemberRead::Failed;
  if (result == MemberRead::Whole) kept.used = end;
  return result;
}

// Keeps the member that ends the bytes read, which starts at `start`. One
// shorter than a disk header holds no disk: walking it would find none, so
// it takes no place.
void Keep(size_t start) {
  if (kept.used - start < static_cast<size_t>(d88::DiskHeaderSize)) {
    kept.used = start;
    return;
  }
  kept.ends[kept.count++] = static_cast<uint32_t>(kept.used);
}

void Forget() {
  kept.used = 0;
  kept.count = 0;
}

// Reads the members to take from `reading`, in one pass over the archive.
// Until a member with an image name comes, the first regular file is held
// at the start of the buffer, in case it turns out to be the only one.
ArchiveResult ReadMembers(struct archive* reading) {
  struct Held {
    bool encrypted = false;
    MemberRead read = MemberRead::Whole;
  } held;
  int64_t candidates = 0;
  bool byName = false;
  bool broken = false;
  ArchiveResult result = ArchiveResult::Complete;
  struct archive_entry* entry;
  while (NextMember(reading, &entry, &broken)) {
    if (!IsCandidate(entry)) continue;
    ++candidates;
    if (HasImageName(entry)) {
      if (!byName) Forget();  // what was held is no longer a choice
      byName = true;
      // Known from the entry, before its data is read.
      if (api->isEncrypted(entry)) return ArchiveResult::Encrypted;
      const size_t start = kept.used;
      const MemberRead read = ReadMember(reading, entry);
      if (read == MemberRead::TooLarge) return ArchiveResult::TooLarge;
      if (read == MemberRead::Failed) {
        result = ArchiveResult::UpToFailure;
        break;
      }
      NameMember(kept.count, entry);
      Keep(start);
    } else if (!byName && candidates == 1) {
      held.encrypted = api->isEncrypted(entry) != 0;
      NameMember(0, entry);
      if (!held.encrypted) held.read = ReadMember(reading, entry);
    } else if (!byName && candidates == 2) {
      Forget();
    }
  }
  // A 7z whose headers are encrypted fails at its first header, with only
  // the archive to say why.
  if (broken && candidates == 0 && api->hasEncryptedEntries(reading) > 0)
    return ArchiveResult::Encrypted;
  if (broken) result = ArchiveResult::UpToFailure;
  if (byName) return result;
  if (candidates != 1) {
    Forget();
    return broken ? ArchiveResult::UpToFailure : ArchiveResult::NoImage;
  }
  if (held.encrypted) return ArchiveResult::Encrypted;
  if (held.read == MemberRead::TooLarge) return ArchiveResult::TooLarge;
  if (held.read == MemberRead::Failed) {
    Forget();
    return ArchiveResult::UpToFailure;
  }
  if (ArchiveKindOf(kept.bytes, kept.used < SignatureSize
                                    ? static_cast<int32_t>(kept.used)
                                    : SignatureSize) != ArchiveKind::None) {
    Forget();
    return ArchiveResult::Nested;
  }
  Keep(0);
  return result;
}

ArchiveResult ReadArchive(d88::ByteSource& source, ArchiveKind kind) {
  struct archive* reading = OpenFile(source, kind);
  if (reading == nullptr) return ArchiveResult::UpToFailure;
  const ArchiveResult result = ReadMembers(reading);
  api->readFree(reading);
  return result;
}

// Reads `stream`'s one member, whose first `head` bytes are in
// streamInput's block. Nothing is kept unless the whole stream passed its
// checks.
ArchiveResult ReadStreamMember(InflatedStream& stream, int32_t head) {
  std::memcpy(kept.bytes, streamInput.block, static_cast<size_t>(head));
  size_t end = static_cast<size_t>(head);
  const MemberRead read = Fill(
      [&stream](uint8_t* dest, size_t room) { return stream.Read(dest, room); },
      &end);
  if (read == MemberRead::TooLarge) return ArchiveResult::TooLarge;
  if (read == MemberRead::Failed) return ArchiveResult::UpToFailure;
  kept.used = end;
  memberNames[0][0] = '\0';
  Keep(0);
  return ArchiveResult::Complete;
}

ArchiveResult ReadCompressed(d88::ByteSource& source, ArchiveKind kind) {
  if (!inflated.Open(source, kind)) return ArchiveResult::UpToFailure;
  // What the stream holds is known by its first bytes, as a file's is.
  int32_t head = 0;
  int64_t got = 0;
  while (head < SignatureSize &&
         (got = inflated.Read(streamInput.block + head,
                              static_cast<size_t>(SignatureSize - head))) > 0)
    head += static_cast<int32_t>(got);
  ArchiveResult result = ArchiveResult::UpToFailure;
  const ArchiveKind inner = ArchiveKindOf(streamInput.block, head);
  if (got < 0) {
    result = ArchiveResult::UpToFailure;
  } else if (inner == ArchiveKind::Tar) {
    struct archive* reading = OpenTarInStream(inflated, head);
    if (reading != nullptr) {
      result = ReadMembers(reading);
      api->readFree(reading);
    }
    // The stream's checks cover every member: what was read counts only
    // once they passed at its end.
    if (result != ArchiveResult::TooLarge && !DrainStream(inflated)) {
      Forget();
      result = ArchiveResult::UpToFailure;
    }
  } else if (inner != ArchiveKind::None) {
    result = ArchiveResult::Nested;
  } else {
    result = ReadStreamMember(inflated, head);
  }
  inflated.Close();
  return result;
}

bool TakeBuffer() {
  if (kept.bytes == nullptr) {
    // The member ends share the one allocation, behind the images.
    void* buffer = std::malloc(MaxImagesSize + sizeof(uint32_t) * MaxImages);
    if (buffer == nullptr) return false;
    kept.bytes = static_cast<uint8_t*>(buffer);
    kept.ends = reinterpret_cast<uint32_t*>(kept.bytes + MaxImagesSize);
  }
  Forget();
  return true;
}

}  // namespace

ArchiveResult ReadArchiveImages(d88::ByteSource& source, ArchiveKind kind,
                                ArchiveImages* images) {
  *images = ArchiveImages();
  if (kind == ArchiveKind::Rar) return ArchiveResult::UnknownFormat;
  api = LoadArchiveApi();
  if (api == nullptr) return ArchiveResult::Unsupported;
  if (!TakeBuffer()) return ArchiveResult::UpToFailure;
  // Names convert to UTF-8, so that a Japanese one is still a name.
  const platform::ScopedUtf8Locale names;
  const ArchiveResult result =
      IsStream(kind) ? ReadCompressed(source, kind) : ReadArchive(source, kind);
  if (result != ArchiveResult::Complete && result != ArchiveResult::UpToFailure)
    Forget();
  images->bytes = kept.bytes;
  images->ends = kept.ends;
  images->count = kept.count;
  images->names = memberNames;
  return result;
}

void ReleaseArchiveImages() {
  std::free(kept.bytes);
  kept = Kept();
}

}  // namespace archives
