// The merge's lines in the window, from the merge's report.
#include "tool/dropped_report.h"

#include <cstdio>

#include "tool/dropped_dumps.h"
#include "tool/dropped_lines.h"
#include "tool/message_table.h"

namespace tool {

namespace {

// A sector's place in both languages: its file's name, its track and
// number, or "(no file)".
struct Place {
  // Each text is at most a quarter of the message size, since it becomes one value inside another
  // line.
  char text[MaxMessageSize / 4];
  char english[MaxMessageSize / 4];
};

// The two formats take different arguments: name, track and sector number with a file, only track
// and sector number without. Both languages of an entry must keep that order.
Place PlaceOf(const DumpMerge& merge, const MergedSector& sector) {
  Place place;
  const MessageEntry& entry =
      MessageOf(sector.file >= 0 ? MessageId::MergePlaceFormat
                                 : MessageId::MergeNoFilePlaceFormat);
  const int track = static_cast<int>(sector.track);
  if (sector.file >= 0) {
    const char* name = merge.File(sector.file).name;
    std::snprintf(place.text, sizeof place.text, entry.text, name, track,
                  sector.r);
    std::snprintf(place.english, sizeof place.english, entry.english, name,
                  track, sector.r);
  } else {
    std::snprintf(place.text, sizeof place.text, entry.text, track, sector.r);
    std::snprintf(place.english, sizeof place.english, entry.english, track,
                  sector.r);
  }
  return place;
}

void WriteMended(DiskKind kind, const MergedSector& sector, bool english) {
  const Place place = PlaceOf(MergeOf(kind), sector);
  // The value points into `place`, which therefore has to live until the line is written.
  const LineValue values[] = {TextValue(place.text, place.english),
                              NameValue(DumpName(kind, sector.taken))};
  WriteWindowLine(MessageId::SectorMendedFormat, english, values, 2);
}

void WriteConflict(DiskKind kind, const MergedSector& sector, bool english) {
  const Place place = PlaceOf(MergeOf(kind), sector);
  const platform::PathChar* good[MaxDumps];
  int32_t count = 0;
  // Bit d of `good` stands for dump d: a mask of binary 101 lists the names of dumps 0 and 2. The
  // MaxDumps bound keeps the index inside `good[]`.
  for (int32_t d = 0; d < DumpCountOf(kind) && d < MaxDumps; ++d)
    if ((sector.good >> d & 1) != 0) good[count++] = DumpName(kind, d);
  const LineValue values[] = {TextValue(place.text, place.english),
                              NamesValue(good, count),
                              NameValue(DumpName(kind, sector.taken))};
  // The one-to-one message is given two values, without the name of the dump taken. The other
  // message gets all three.
  if (sector.oneToOne)
    WriteWindowLine(MessageId::SectorOneToOneFormat, english, values, 2);
  else
    WriteWindowLine(MessageId::SectorConflictFormat, english, values, 3);
}

}  // namespace

bool WriteMergeReport(DiskKind kind, bool english) {
  const DumpMerge& merge = MergeOf(kind);
  const LineValue dumps[] = {NumberValue(static_cast<int>(merge.DumpCount()))};
  WriteWindowLine(MessageId::DumpsMergedFormat, english, dumps, 1);
  int mended = 0;
  for (int32_t i = 0; i < merge.SectorCount(); ++i) {
    const MergedSector sector = merge.Sector(i);
    // The count goes up for each mended sector, but only the first MaxNamedMended are written.
    // With five mended, three are named and the line below says 2.
    if (sector.what == D88_MERGE_MENDED && mended++ < MaxNamedMended)
      WriteMended(kind, sector, english);
  }
  if (mended > MaxNamedMended) {
    const LineValue more[] = {NumberValue(mended - MaxNamedMended)};
    WriteWindowLine(MessageId::MoreMendedFormat, english, more, 1);
  }
  // A second pass over the same report, so that the conflicts follow the mended sectors whatever
  // their order in it.
  int conflicts = 0;
  bool decided = true;
  for (int32_t i = 0; i < merge.SectorCount(); ++i) {
    const MergedSector sector = merge.Sector(i);
    if (sector.what != D88_MERGE_CONFLICT) continue;
    // Noted before the limit on named conflicts applies, so an undecided conflict that is only
    // counted still makes the result false.
    if (sector.oneToOne) decided = false;
    if (conflicts++ < MaxNamedConflicts) WriteConflict(kind, sector, english);
  }
  if (conflicts > MaxNamedConflicts) {
    const LineValue more[] = {NumberValue(conflicts - MaxNamedConflicts)};
    WriteWindowLine(MessageId::MoreConflictsFormat, english, more, 1);
  }
  return decided;
}

}  // namespace tool
