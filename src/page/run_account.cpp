// The account of a run as JSON, event by event.
#include "page/run_account.h"

#include <cstdint>
#include <cstring>

#include "page/disk_copy.h"
#include "platform/text_forms.h"
#include "tool/catalogue.h"

namespace page {

namespace {

// A kind of the set by its catalogue row's name; the two other findings
// by names of their own.
const char* FindingName(tool::DiskFinding finding) {
  tool::DiskKind kind;
  // `kind` is read only after KindOf has returned true.
  if (tool::KindOf(finding, &kind)) return tool::KindRow(kind).accountName;
  return finding == tool::DiskFinding::NoIdSector ? "no-id" : "other";
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new one. Until it gets a case, such a value would be written as "write-failed".
const char* ResultName(tool::FileResult result) {
  switch (result) {
    case tool::FileResult::Complete:
      return "complete";
    case tool::FileResult::Missing:
      return "missing";
    case tool::FileResult::Incomplete:
      return "incomplete";
    case tool::FileResult::WriteFailed:
      break;
  }
  return "write-failed";
}

// Built like ResultName, with "nested" as the name that a value without a case falls to.
const char* ArchiveResultName(archives::ArchiveResult result) {
  switch (result) {
    case archives::ArchiveResult::Complete:
      return "complete";
    case archives::ArchiveResult::UpToFailure:
      return "up-to-failure";
    case archives::ArchiveResult::NoImage:
      return "no-image";
    case archives::ArchiveResult::TooLarge:
      return "too-large";
    case archives::ArchiveResult::Unsupported:
      return "unsupported";
    case archives::ArchiveResult::UnknownFormat:
      return "unknown-format";
    case archives::ArchiveResult::Encrypted:
      return "encrypted";
    case archives::ArchiveResult::Nested:
      break;
  }
  return "nested";
}

// The words are JSON literals and are printed without quotes.
const char* Bool(bool value) { return value ? "true" : "false"; }

// Where the disk behind the last one the reader takes starts, or -1.
int64_t NextDisk(d88::D88Image& reader) {
  d88::DiskInfo last;
  if (!reader.GetDisk(reader.DiskCount() - 1, &last)) return -1;
  return last.offset + static_cast<uint32_t>(last.size);
}

// The disks from `position` on, found as the reader finds disks (a
// complete header, a size above 0, each the previous one's start plus its
// size): what the page tells its user were passed over.
int64_t DisksFrom(platform::ByteSource& source, int64_t position) {
  int64_t count = 0;
  uint8_t size[4];
  while (source.ReadAt(position + d88::DiskSizeOffset, size, sizeof size) ==
         sizeof size) {
    uint8_t end;
    const int32_t bytes = d88::ReadLE32(size);
    if (bytes <= 0 ||
        source.ReadAt(position + d88::DiskHeaderSize - 1, &end, 1) != 1)
      break;
    ++count;
    position += bytes;
  }
  return count;
}

}  // namespace

void RunAccount::Start(std::FILE* to, const char* copyFolder,
                       int32_t imageToMap, int32_t diskToMap) {
  out = to;
  copies = copyFolder;
  first = true;
  image = -1;
  mapImage = imageToMap;
  mapDisk = diskToMap;
  std::fputs("{\"events\": [", out);
}

bool RunAccount::Finish() {
  std::fputs("\n]}\n", out);
  const bool written = std::ferror(out) == 0;
  reader.Open(static_cast<const platform::PathChar*>(nullptr));
  out = nullptr;
  copies = nullptr;
  source = nullptr;
  return written;
}

// Leaves the event's object open: the caller adds its fields and the closing brace. The comma goes
// before an event, not after it, so the array never ends in one. `name` is not escaped and must be
// plain text.
void RunAccount::BeginEvent(const char* name) {
  std::fprintf(out, "%s\n{\"event\": \"%s\"", first ? "" : ",", name);
  first = false;
}

void RunAccount::Hex(const char* bytes, size_t length) {
  platform::FileTextSink sink(out);
  std::fputc('"', out);
  platform::WriteHex(sink, reinterpret_cast<const uint8_t*>(bytes), length);
  std::fputc('"', out);
}

void RunAccount::Text(const char* text) {
  // The English texts and the file names are ASCII; the ASCII form keeps
  // the account so whatever a text holds.
  platform::FileTextSink sink(out);
  platform::WriteJsonString(sink, text, std::strlen(text),
                            platform::JsonText::Ascii);
}

void RunAccount::Archive(archives::ArchiveResult result) {
  BeginEvent("archive");
  std::fprintf(out, ", \"result\": \"%s\"}", ArchiveResultName(result));
}

void RunAccount::BeginImage(platform::ByteSource& imageSource,
                            const char* member) {
  source = &imageSource;
  reader.Open(imageSource);
  ++image;
  inArchive = member != nullptr;
  for (bool& seen : kindSeen) seen = false;
  BeginEvent("image");
  std::fputs(", \"member\": ", out);
  if (member == nullptr)
    std::fputs("null", out);
  else
    Hex(member, std::strlen(member));
  std::fputs("}", out);
}

void RunAccount::Disk(int32_t index, tool::DiskFinding finding) {
  d88::DiskInfo info;
  const bool known = reader.GetDisk(index, &info);
  tool::DiskKind kind;
  const bool recognised = tool::KindOf(finding, &kind);
  // A disk of no kind may be of any size (one of 141 MB before the set,
  // say): mapping it would read all of it, where the tool reads a sector.
  const bool mapped = recognised || (image == mapImage && index == mapDisk);
  static const DiskMap unmapped = {};
  const DiskMap* map = &unmapped;
  // From the header alone: whether the disk holds anything, mapped or not.
  int32_t tracksHeld = 0;
  if (reader.SelectDisk(index)) {
    for (int32_t t = 0; t < d88::MaxTracks; ++t)
      if (reader.TrackInsideDisk(t)) ++tracksHeld;
    if (mapped) map = &mapper.Map(reader, recognised ? &kind : nullptr);
  }
  BeginEvent("disk");
  std::fprintf(out, ", \"index\": %d, \"name\": ", static_cast<int>(index));
  Hex(info.name, known ? std::strlen(info.name) : 0);
  std::fprintf(out,
               ", \"media\": %d, \"protected\": %s, \"finding\": \"%s\", "
               "\"tracksHeld\": %d, \"mapped\": %s, \"records\": %d, "
               "\"marked\": %d, \"twice\": %d, \"missing\": %d, "
               "\"sectors\": %d, \"tracks\": [",
               static_cast<int>(info.media), Bool(info.writeProtected),
               FindingName(finding), static_cast<int>(tracksHeld), Bool(mapped),
               static_cast<int>(map->records), static_cast<int>(map->marked),
               static_cast<int>(map->twice), static_cast<int>(map->missing),
               static_cast<int>(map->sectors));
  for (int32_t t = 0; t < map->tracks; ++t)
    std::fprintf(out, "%s\"%s\"", t == 0 ? "" : ", ", map->cells[t]);
  std::fputs("]}", out);
  if (recognised && known) {
    kindSeen[static_cast<int>(kind)] = true;
    kindDisk[static_cast<int>(kind)] = info;
  }
}

void RunAccount::CopyDisks() {
  if (copies == nullptr || source == nullptr) return;
  for (const tool::DiskKindRow& row : tool::DiskKinds) {
    const int k = static_cast<int>(row.kind);
    if (!kindSeen[k]) continue;
    char path[256];
    std::snprintf(path, sizeof path, "%s/%d-%s.d88", copies,
                  static_cast<int>(image), row.accountName);
    // A copy that fails leaves the kind unmerged, never the run's files.
    if (!WriteDiskCopy(*source, kindDisk[k], path)) std::remove(path);
  }
}

void RunAccount::File(const tool::FileAccount& file) {
  BeginEvent("file");
  std::fputs(", \"name\": ", out);
  Text(file.name);
  std::fprintf(out, ", \"result\": \"%s\", \"kept\": %d, \"size\": %d",
               ResultName(file.result), static_cast<int>(file.kept),
               static_cast<int>(file.size));
  const d88::SectorReport& report = file.report;
  // A finding is a pair of track and sector, such as [4, 3], or null when there is none.
  if (report.Failed())
    std::fprintf(out, ", \"failed\": [%d, %d]",
                 static_cast<int>(report.failedTrack),
                 static_cast<int>(report.failedSector));
  else
    std::fputs(", \"failed\": null", out);
  // Both branches also close the event's object.
  if (report.Duplicated())
    std::fprintf(out, ", \"twice\": [%d, %d]}",
                 static_cast<int>(report.duplicateTrack),
                 static_cast<int>(report.duplicateSector));
  else
    std::fputs(", \"twice\": null}", out);
}

void RunAccount::EndImage(bool moreDisks, bool readFailed, bool truncated) {
  CopyDisks();
  BeginEvent("end");
  const int64_t next = moreDisks && source != nullptr ? NextDisk(reader) : -1;
  std::fprintf(out,
               ", \"moreDisks\": %s, \"readFailed\": %s, \"truncated\": %s, "
               "\"beyond\": ",
               Bool(moreDisks), Bool(readFailed), Bool(truncated));
  // The disks behind are counted in a member, which memory holds; the
  // file's own are read in parts from `next` instead, and counting them
  // would read a header every disk to the file's end.
  if (next >= 0 && !inArchive)
    std::fputs("null", out);
  else
    std::fprintf(
        out, "%lld",
        static_cast<long long>(next >= 0 ? DisksFrom(*source, next) : 0));
  std::fputs(", \"next\": ", out);
  if (next >= 0)
    std::fprintf(out, "%lld}", static_cast<long long>(next));
  else
    std::fputs("null}", out);
}

// The message goes out twice: its bytes as hex, which keeps them exact in any encoding, and its
// English form as readable text.
void RunAccount::Line(int32_t stream, const char* bytes, size_t length,
                      tool::Severity severity, const char* english,
                      bool ofFile) {
  BeginEvent("line");
  std::fprintf(out, ", \"stream\": %d, \"severity\": \"%s\", \"bytes\": ",
               static_cast<int>(stream),
               severity == tool::Severity::Problem ? "problem" : "info");
  Hex(bytes, length);
  std::fputs(", \"english\": ", out);
  Text(english);
  std::fprintf(out, ", \"ofFile\": %s}", Bool(ofFile));
}

}  // namespace page
