// Which members of an archive are taken, and how: the policy over
// libarchive's readers (archive_input.h), the inflated streams
// (inflated_stream.h) and the kept images (kept_images.h).
#include <cstring>

#include "archives/archive_api.h"
#include "archives/archive_images.h"
#include "archives/archive_input.h"
#include "archives/inflated_stream.h"
#include "archives/kept_images.h"
#include "archives/member_names.h"
#include "platform/names.h"

namespace archives {

namespace {

// The state of the one archive a run reads: static, for it is large (the
// readers' blocks) and libarchive's callbacks reach it through pointers
// that must outlive each call.
const ArchiveApi* api = nullptr;  // the libraries, once an archive has come
FileInput fileInput;
InflatedStream inflated;
KeptImages kept;

// Whether a member's name, in whichever form libarchive can give it,
// passes `narrow` (or `wide`, for the form only Windows may have).
bool NameIs(struct archive_entry* entry, bool (*narrow)(const char*),
            bool (*wide)(const wchar_t*)) {
  if (const char* name = api->pathnameUtf8(entry)) return narrow(name);
  if (const char* name = api->pathname(entry)) return narrow(name);
  return wide(api->pathnameW(entry));
}

// The member's name as the page shows it; nullptr when it has none that
// converts.
const char* NameOf(struct archive_entry* entry) {
  const char* name = api->pathnameUtf8(entry);
  return name != nullptr ? name : api->pathname(entry);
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

// Appends the current member's data behind the bytes kept; a member that
// ends before the size its header gives is cut. On Failed and TooLarge,
// what is kept is as it was.
MemberRead ReadMember(struct archive* reading, struct archive_entry* entry) {
  // A warning (a failed check) is negative too: its bytes are not taken.
  return kept.Append(
      [reading](uint8_t* dest, size_t room) -> int64_t {
        return api->readData(reading, dest, room);
      },
      api->sizeIsSet(entry) ? api->size(entry) : -1);
}

// Reads the members to take from `reading`, in one pass over the archive.
// Until a member with an image name comes, the first regular file is held
// at the start of the buffer, in case it turns out to be the only one.
ArchiveResult ReadMembers(struct archive* reading) {
  struct Held {
    bool encrypted = false;
    MemberRead read = MemberRead::Whole;
    char name[MaxMemberNameSize] = {};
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
      if (!byName) kept.Forget();  // what was held is no longer a choice
      byName = true;
      // Known from the entry, before its data is read.
      if (api->isEncrypted(entry)) return ArchiveResult::Encrypted;
      const size_t start = kept.Used();
      const MemberRead read = ReadMember(reading, entry);
      if (read == MemberRead::TooLarge) return ArchiveResult::TooLarge;
      if (read == MemberRead::Failed) {
        result = ArchiveResult::UpToFailure;
        break;
      }
      kept.Keep(start, NameOf(entry));
    } else if (!byName && candidates == 1) {
      held.encrypted = api->isEncrypted(entry) != 0;
      if (const char* name = NameOf(entry))
        std::strncpy(held.name, name, sizeof held.name - 1);
      if (!held.encrypted) held.read = ReadMember(reading, entry);
    } else if (!byName && candidates == 2) {
      kept.Forget();
    }
  }
  // A 7z whose headers are encrypted fails at its first header, with only
  // the archive to say why.
  if (broken && candidates == 0 && api->hasEncryptedEntries(reading) > 0)
    return ArchiveResult::Encrypted;
  if (broken) result = ArchiveResult::UpToFailure;
  if (byName) return result;
  if (candidates != 1) {
    kept.Forget();
    return broken ? ArchiveResult::UpToFailure : ArchiveResult::NoImage;
  }
  if (held.encrypted) return ArchiveResult::Encrypted;
  if (held.read == MemberRead::TooLarge) return ArchiveResult::TooLarge;
  if (held.read == MemberRead::Failed) {
    kept.Forget();
    return ArchiveResult::UpToFailure;
  }
  const ArchiveImages view = kept.View();
  if (ArchiveKindOf(view.bytes, kept.Used() < SignatureSize
                                    ? static_cast<int32_t>(kept.Used())
                                    : SignatureSize) != ArchiveKind::None) {
    kept.Forget();
    return ArchiveResult::Nested;
  }
  kept.Keep(0, held.name);
  return result;
}

ArchiveResult ReadArchive(platform::ByteSource& source, ArchiveKind kind) {
  struct archive* reading = fileInput.Open(*api, source, kind);
  if (reading == nullptr) return ArchiveResult::UpToFailure;
  const ArchiveResult result = ReadMembers(reading);
  api->readFree(reading);
  return result;
}

// Reads the stream's one member, its head first. Nothing is kept unless the
// whole stream passed its checks.
ArchiveResult ReadStreamMember(int32_t head) {
  int32_t headLeft = head;
  const MemberRead read =
      kept.Append([head, &headLeft](uint8_t* dest, size_t room) {
        if (headLeft == 0) return inflated.Read(dest, room);
        const size_t step = room < static_cast<size_t>(headLeft)
                                ? room
                                : static_cast<size_t>(headLeft);
        std::memcpy(dest, inflated.Head() + (head - headLeft), step);
        headLeft -= static_cast<int32_t>(step);
        return static_cast<int64_t>(step);
      });
  if (read == MemberRead::TooLarge) return ArchiveResult::TooLarge;
  if (read == MemberRead::Failed) return ArchiveResult::UpToFailure;
  kept.Keep(0, nullptr);
  return ArchiveResult::Complete;
}

ArchiveResult ReadCompressed(platform::ByteSource& source, ArchiveKind kind) {
  if (!inflated.Open(*api, source, kind)) return ArchiveResult::UpToFailure;
  // What the stream holds is known by its first bytes, as a file's is.
  const int32_t head = inflated.ReadHead();
  ArchiveResult result = ArchiveResult::UpToFailure;
  const ArchiveKind inner =
      head < 0 ? ArchiveKind::None : ArchiveKindOf(inflated.Head(), head);
  if (head < 0) {
    result = ArchiveResult::UpToFailure;
  } else if (inner == ArchiveKind::Tar) {
    struct archive* reading = inflated.OpenTar();
    if (reading != nullptr) {
      result = ReadMembers(reading);
      api->readFree(reading);
    }
    // The stream's checks cover every member: what was read counts only
    // once they passed at its end.
    if (result != ArchiveResult::TooLarge && !inflated.Drain()) {
      kept.Forget();
      result = ArchiveResult::UpToFailure;
    }
  } else if (inner != ArchiveKind::None) {
    result = ArchiveResult::Nested;
  } else {
    result = ReadStreamMember(head);
  }
  inflated.Close();
  return result;
}

}  // namespace

ArchiveResult ReadArchiveImages(platform::ByteSource& source, ArchiveKind kind,
                                ArchiveImages* images) {
  *images = ArchiveImages();
  if (kind == ArchiveKind::Rar) return ArchiveResult::UnknownFormat;
  api = LoadArchiveApi();
  if (api == nullptr) return ArchiveResult::Unsupported;
  if (!kept.Take()) return ArchiveResult::UpToFailure;
  // Names convert to UTF-8, so that a Japanese one is still a name.
  const platform::ScopedUtf8Locale names;
  const ArchiveResult result =
      IsStream(kind) ? ReadCompressed(source, kind) : ReadArchive(source, kind);
  if (result != ArchiveResult::Complete && result != ArchiveResult::UpToFailure)
    kept.Forget();
  *images = kept.View();
  return result;
}

void ReleaseArchiveImages() { kept.Release(); }

}  // namespace archives
