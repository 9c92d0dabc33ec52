// Archives through libarchive, with only the formats and filters that D88
// images come in: each one enabled is parsing surface. A gzip stream goes
// to zlib itself, which checks every member's CRC-32 and length, where
// libarchive's gzip filter checks neither.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "archive/archive_api.h"
#include "archive/joined_image.h"
#include "platform/names.h"

namespace archives {

namespace {

// The archive file, read through the same positional reads as an image.
constexpr int32_t ReadBlockSize = 64 * 1024;
struct ArchiveFile {
  d88::ByteSource* source = nullptr;
  int64_t position = 0;
  uint8_t block[ReadBlockSize];
};
ArchiveFile archiveFile;

// The libraries' functions, once an archive has come.
const ArchiveApi* api = nullptr;

// The joined image: the one buffer of the system, taken once and only as
// far as it is written (the pages behind stay untouched).
uint8_t* joined = nullptr;

la_ssize_t ReadArchive(struct archive* reading, void* client,
                       const void** buffer) {
  ArchiveFile* file = static_cast<ArchiveFile*>(client);
  const int32_t got =
      file->source->ReadAt(file->position, file->block, ReadBlockSize);
  if (got == 0 && file->source->Failed()) {
    api->setError(reading, EIO, "the archive cannot be read");
    return ARCHIVE_FATAL;
  }
  file->position += got;
  *buffer = file->block;
  return got;
}

la_int64_t SeekArchive(struct archive*, void* client, la_int64_t offset,
                       int whence) {
  ArchiveFile* file = static_cast<ArchiveFile*>(client);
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

la_int64_t SkipArchive(struct archive*, void* client, la_int64_t request) {
  ArchiveFile* file = static_cast<ArchiveFile*>(client);
  const int64_t size = file->source->Size();
  if (request < 0) return 0;
  if (size >= 0 && request > size - file->position)
    request = size > file->position ? size - file->position : 0;
  file->position += request;
  return request;
}

// A filter that libarchive would run as an outside program (it says so
// with ARCHIVE_WARN) is no filter of this tool's.
bool Configure(struct archive* reading, ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::Zip:
      return api->supportZip(reading) == ARCHIVE_OK;
    case ArchiveKind::SevenZip:
      return api->support7zip(reading) == ARCHIVE_OK;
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
    case ArchiveKind::None:
      break;
  }
  return false;
}

// Opens the archive from its start; nullptr when it cannot be.
struct archive* OpenArchive(d88::ByteSource& source, ArchiveKind kind) {
  struct archive* reading = api->readNew();
  if (reading == nullptr) return nullptr;
  archiveFile.source = &source;
  archiveFile.position = 0;
  if (!Configure(reading, kind) ||
      api->setReadCallback(reading, ReadArchive) != ARCHIVE_OK ||
      api->setSeekCallback(reading, SeekArchive) != ARCHIVE_OK ||
      api->setSkipCallback(reading, SkipArchive) != ARCHIVE_OK ||
      api->setCallbackData(reading, &archiveFile) != ARCHIVE_OK ||
      api->open1(reading) != ARCHIVE_OK) {
    api->readFree(reading);
    return nullptr;
  }
  return reading;
}

// Whether a member's name, in whichever form libarchive can give it, is
// that of a D88 image. Only its last four characters count.
bool HasImageName(struct archive_entry* entry) {
  if (const char* name = api->pathnameUtf8(entry)) return IsImageName(name);
  if (const char* name = api->pathname(entry)) return IsImageName(name);
  const wchar_t* wide = api->pathnameW(entry);
  if (wide == nullptr) return false;
  const size_t length = std::wcslen(wide);
  if (length < 4) return false;
  char tail[5] = "";
  for (int i = 0; i < 4; ++i) {
    const wchar_t c = wide[length - 4 + i];
    tail[i] = c > 0 && c < 0x80 ? static_cast<char>(c) : '?';
  }
  return IsImageName(tail);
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

bool IsRegularFile(struct archive_entry* entry) {
  return api->filetype(entry) == AE_IFREG;
}

enum class MemberRead { Whole, Failed, TooLarge };

// Appends the current member's data behind the `*used` joined bytes. On
// Failed, `*used` is as it was.
MemberRead ReadMember(struct archive* reading, struct archive_entry* entry,
                      size_t* used) {
  if (api->isEncrypted(entry)) return MemberRead::Failed;
  const size_t start = *used;
  size_t end = start;
  for (;;) {
    if (end == MaxJoinedSize) {
      // Full: one byte more is one too many.
      uint8_t probe;
      const la_ssize_t got = api->readData(reading, &probe, 1);
      if (got > 0) return MemberRead::TooLarge;
      if (got < 0) return MemberRead::Failed;
      break;
    }
    // A warning (a failed check) is negative too: its bytes are not taken.
    const la_ssize_t got =
        api->readData(reading, joined + end, MaxJoinedSize - end);
    if (got < 0) return MemberRead::Failed;
    if (got == 0) break;
    end += static_cast<size_t>(got);
  }
  // A member that ends before the size its header gives is cut.
  if (api->sizeIsSet(entry) &&
      static_cast<int64_t>(end - start) != api->size(entry))
    return MemberRead::Failed;
  *used = end;
  return MemberRead::Whole;
}

// Inflates the gzip stream that `source` holds, member after member, behind
// the `*used` joined bytes. Whatever follows a member must be another one.
// On Failed, `*used` is as it was.
MemberRead ReadGzip(d88::ByteSource& source, size_t* used) {
  z_stream stream = {};
  if (api->zInflateInit2(&stream, 15 + 16, ZLIB_VERSION, sizeof stream) != Z_OK)
    return MemberRead::Failed;
  MemberRead result = MemberRead::Failed;
  const size_t start = *used;
  size_t end = start;
  int64_t position = 0;
  uint8_t probe;
  for (;;) {
    if (stream.avail_in == 0) {
      const int32_t got =
          source.ReadAt(position, archiveFile.block, ReadBlockSize);
      if (got == 0) break;  // cut short, or a failed read
      position += got;
      stream.next_in = archiveFile.block;
      stream.avail_in = static_cast<uInt>(got);
    }
    const size_t room = MaxJoinedSize - end;
    const uInt step = room > (1u << 30) ? (1u << 30) : static_cast<uInt>(room);
    stream.next_out = room > 0 ? joined + end : &probe;
    stream.avail_out = room > 0 ? step : 1;
    const int inflated = api->zInflate(&stream, Z_NO_FLUSH);
    if (room == 0 && stream.avail_out == 0) {
      result = MemberRead::TooLarge;
      break;
    }
    if (room > 0) end += step - stream.avail_out;
    if (inflated == Z_STREAM_END) {
      // The member's CRC-32 and length were right. Done at the end of the
      // file; otherwise another member must follow.
      if (stream.avail_in == 0) {
        const int32_t more = source.ReadAt(position, archiveFile.block, 2);
        if (more == 0 && !source.Failed()) {
          result = MemberRead::Whole;
          break;
        }
        if (more < 2) break;
        stream.next_in = archiveFile.block;
        stream.avail_in = static_cast<uInt>(more);
        position += more;
      }
      if (stream.next_in[0] != 0x1F ||
          (stream.avail_in > 1 && stream.next_in[1] != 0x8B) ||
          api->zInflateReset(&stream) != Z_OK)
        break;
      continue;
    }
    if (inflated != Z_OK && inflated != Z_BUF_ERROR) break;
  }
  api->zInflateEnd(&stream);
  if (result == MemberRead::Whole) *used = end;
  return result;
}

// Which members a run takes: by name, or the only regular file.
struct Choice {
  bool byName = false;
  bool onlyFile = false;
  bool broken = false;  // the archive broke before its end
};

// The first pass over the headers, which reads no member's data.
Choice ChooseMembers(d88::ByteSource& source, ArchiveKind kind) {
  Choice choice;
  if (kind == ArchiveKind::Gzip || kind == ArchiveKind::Bzip2 ||
      kind == ArchiveKind::Xz) {
    choice.onlyFile = true;  // a stream is its one member
    return choice;
  }
  struct archive* reading = OpenArchive(source, kind);
  if (reading == nullptr) {
    choice.broken = true;
    return choice;
  }
  struct archive_entry* entry;
  int64_t regular = 0;
  while (NextMember(reading, &entry, &choice.broken)) {
    if (!IsRegularFile(entry)) continue;
    ++regular;
    if (HasImageName(entry)) choice.byName = true;
  }
  api->readFree(reading);
  choice.onlyFile = !choice.byName && regular == 1;
  return choice;
}

}  // namespace

JoinResult JoinImages(d88::ByteSource& source, ArchiveKind kind,
                      const uint8_t** data, size_t* size) {
  *data = nullptr;
  *size = 0;
  api = LoadArchiveApi();
  if (api == nullptr) return JoinResult::Unsupported;
  // Names convert to UTF-8, so that a Japanese one is still a name.
  const platform::Utf8Names names;
  const Choice choice = ChooseMembers(source, kind);
  if (!choice.byName && !choice.onlyFile)
    return choice.broken ? JoinResult::Failed : JoinResult::NoImage;
  if (joined == nullptr)
    joined = static_cast<uint8_t*>(std::malloc(MaxJoinedSize));
  if (joined == nullptr) return JoinResult::Failed;

  if (kind == ArchiveKind::Gzip) {
    size_t used = 0;
    const MemberRead read = ReadGzip(source, &used);
    if (read == MemberRead::TooLarge) return JoinResult::TooLarge;
    *data = joined;
    *size = used;
    return read == MemberRead::Whole ? JoinResult::Complete
                                     : JoinResult::Failed;
  }
  struct archive* reading = OpenArchive(source, kind);
  if (reading == nullptr) return JoinResult::Failed;
  JoinResult result = choice.broken ? JoinResult::Failed : JoinResult::Complete;
  size_t used = 0;
  struct archive_entry* entry;
  bool broken = false;
  while (NextMember(reading, &entry, &broken)) {
    if (!IsRegularFile(entry) || (choice.byName && !HasImageName(entry)))
      continue;
    const MemberRead read = ReadMember(reading, entry, &used);
    if (read == MemberRead::TooLarge) {
      result = JoinResult::TooLarge;
      used = 0;
      break;
    }
    if (read == MemberRead::Failed) {
      result = JoinResult::Failed;
      break;
    }
  }
  if (broken && result == JoinResult::Complete) result = JoinResult::Failed;
  api->readFree(reading);
  if (result == JoinResult::TooLarge) return result;
  *data = joined;
  *size = used;
  return result;
}

void ReleaseJoinedImage() {
  std::free(joined);
  joined = nullptr;
}

}  // namespace archives
