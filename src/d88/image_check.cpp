// The check of a whole image: each disk, track and record against the format's
// rules.
#include "d88/image_check.h"

namespace d88 {

namespace {

// Records of one track looked at for copies; the listing of a longer one
// goes on, its later records are compared with none.
constexpr int32_t MaxCompared = 256;

// Media bytes: 2D, 2DD, 2HD, 1D and 1DD.
constexpr uint8_t Media2D = 0x00;
constexpr uint8_t Media2DD = 0x10;
constexpr uint8_t Media2HD = 0x20;
constexpr uint8_t Media1D = 0x30;
constexpr uint8_t Media1DD = 0x40;
// A 2D or 1D disk has at most 42 cylinders; a double-density track holds
// at most about 6250 bytes, a high-density one more than that.
constexpr int32_t MaxDoubleDensityTracks = 84;
constexpr int64_t MaxDoubleDensityTrackData = 6400;

// Numbers the findings and passes each straight to the visitor. None is stored, so a badly damaged
// image costs no more memory than a good one.
class Findings {
 public:
  Findings(CheckFindingVisitor visit, void* context)
      : visit(visit), context(context) {}
  void Add(FindingKind kind, int32_t disk, int32_t track, int32_t record,
           int64_t offset, uint32_t value) {
    CheckFinding f;
    f.kind = kind;
    f.disk = disk;
    f.track = track;
    f.record = record;
    f.offset = offset;
    f.value = value;
    visit(f, count++, context);
  }
  int32_t Count() const { return count; }

 private:
  CheckFindingVisitor visit;
  void* context;
  int32_t count = 0;
};

// What the walk over one track gathers. `records` stops at MaxCompared, while `data` and
// `disagree` take in every record walked.
struct TrackState {
  TrackRecord records[MaxCompared];
  bool disagree = false;
  int64_t data = 0;
};

// Checks the records of `track`; returns the data bytes they hold.
int64_t CheckRecords(D88Image& image, int32_t disk, int32_t track,
                     Findings* findings) {
  static_assert(sizeof(TrackRecord) * MaxCompared < 16 * 1024,
                "the records of a track fit the stack");
  TrackState state;
  WalkEnd end = WalkEnd::None;
  const int32_t total = image.VisitTrackRecords(
      track,
      [](const TrackRecord& record, int32_t index, void* context) {
        TrackState* s = static_cast<TrackState*>(context);
        if (index < MaxCompared) s->records[index] = record;
        // Index 0 is stored by the line above before anything compares with it, so records[0] is
        // the track's reference count.
        if (index > 0 && record.count != s->records[0].count)
          s->disagree = true;
        s->data += record.length;
        return true;
      },
      &state, &end);
  // Without a record there is no records[0] to judge the others by.
  if (total == 0) return 0;
  // A count of 0 behind the first record ends the walk there: it disagrees.
  if (end == WalkEnd::CountZero) state.disagree = true;
  // Only the stored records get findings of their own: of 300 walked, the first 256.
  const int32_t kept = total < MaxCompared ? total : MaxCompared;
  const TrackRecord& first = state.records[0];
  // At most one of these two is reported for a track: a count that the records disagree on says
  // nothing about how many should fit. With an agreed count of 16 and a walk that ends after 12,
  // it is CountPastDisk.
  if (state.disagree)
    findings->Add(FindingKind::CountsDisagree, disk, track, -1, first.offset,
                  first.count);
  else if (total < first.count)
    findings->Add(FindingKind::CountPastDisk, disk, track, -1, first.offset,
                  first.count);
  for (int32_t i = 0; i < kept; ++i) {
    const TrackRecord& record = state.records[i];
    // N is tested first because a shift by 32 or more is undefined, and N can be any byte. N = 2
    // asks for 512 bytes, N = 7 for 16384.
    if (record.n > 7 || record.length != (128u << record.n))
      findings->Add(FindingKind::LengthNotNominal, disk, track, i,
                    record.offset, record.length);
    if (record.Failed())
      findings->Add(FindingKind::StatusFailed, disk, track, i, record.offset,
                    record.status);
    if (record.deleted != 0)
      findings->Add(FindingKind::DeletedMark, disk, track, i, record.offset,
                    record.deleted);
    // Each record is compared with the first earlier one of the same ID and no other, so it gives
    // at most one DuplicateId. If three copies hold data A, B and B, both the second and the third
    // are reported, as each differs from the first.
    for (int32_t j = 0; j < i; ++j) {
      const TrackRecord& other = state.records[j];
      if (other.c == record.c && other.h == record.h && other.r == record.r &&
          other.n == record.n) {
        if (image.HoldOtherData(other, record))
          findings->Add(FindingKind::DuplicateId, disk, track, i, record.offset,
                        record.r);
        break;
      }
    }
  }
  return state.data;
}

// Judges the media byte by the highest track in use and the most data on one track. Track 83 is
// the last that 2D and 1D allow. A track of 16 sectors of 256 bytes (4096) fits double density,
// one of 26 (6656) needs 2HD. A disk without tracks comes with -1 and 0, which fits every known
// media byte.
bool FitsMedia(uint8_t media, int32_t lastTrack, int64_t largestTrack) {
  switch (media) {
    case Media2D:
    case Media1D:
      return lastTrack < MaxDoubleDensityTracks &&
             largestTrack <= MaxDoubleDensityTrackData;
    case Media2DD:
    case Media1DD:
      return largestTrack <= MaxDoubleDensityTrackData;
    case Media2HD:
      // With no data on any track there is nothing that speaks against high density.
      return largestTrack == 0 || largestTrack > MaxDoubleDensityTrackData;
    default:
      return false;
  }
}

void CheckDisk(D88Image& image, int32_t disk, Findings* findings) {
  DiskInfo info;
  // The track calls below take no disk number, so the disk has to be selected before them.
  if (!image.GetDisk(disk, &info) || !image.SelectDisk(disk)) return;
  const int64_t size = image.ImageSize();
  // Such a disk holds no track: its tracks are no further findings.
  if (info.size < DiskHeaderSize) {
    // The field is held signed, so one of 2 GiB and more is negative and lands here too; the cast
    // gives back the value as stored.
    findings->Add(FindingKind::SizeNotADisk, disk, -1, -1, info.offset,
                  static_cast<uint32_t>(info.size));
    return;
  }
  // An image of unknown size (-1) has no end to compare with.
  if (size >= 0 && info.offset + info.size > size)
    findings->Add(FindingKind::DiskPastFileEnd, disk, -1, -1, info.offset,
                  static_cast<uint32_t>(info.size));
  int32_t previous = 0;
  int32_t lastTrack = -1;
  int64_t largestTrack = 0;
  for (int32_t t = 0; t < MaxTracks; ++t) {
    const int32_t offset = image.TrackOffset(t);
    // An offset of 0 means no track. It leaves `previous` alone, so gaps between tracks are not
    // taken for disorder.
    if (offset == 0) continue;
    const int64_t at = info.offset + offset;
    // The walk passes over the same tracks (see TrackInsideDisk); one that
    // starts at the disk's very end holds no record either.
    if (!image.TrackInsideDisk(t) || offset == info.size) {
      // Such a track is left out of the order and media checks as well.
      findings->Add(FindingKind::TrackOutsideDisk, disk, t, -1, at,
                    static_cast<uint32_t>(offset));
      continue;
    }
    if (offset < previous)
      findings->Add(FindingKind::TrackOutOfOrder, disk, t, -1, at,
                    static_cast<uint32_t>(offset));
    // Follows each track inside the disk, also one out of order: offsets 5000, 3000 and 4000 give
    // one finding, for 3000, as 4000 is compared with 3000. Two tracks at the same offset give
    // none.
    previous = offset;
    lastTrack = t;
    const int64_t data = CheckRecords(image, disk, t, findings);
    if (data > largestTrack) largestTrack = data;
  }
  if (!FitsMedia(info.media, lastTrack, largestTrack))
    findings->Add(FindingKind::MediaMismatch, disk, -1, -1, info.offset,
                  info.media);
}

}  // namespace

int32_t CheckImage(D88Image& image, int32_t disks, CheckFindingVisitor visit,
                   void* context) {
  Findings found(visit, context);
  if (disks > image.DiskCount()) disks = image.DiskCount();
  for (int32_t disk = 0; disk < disks; ++disk) CheckDisk(image, disk, &found);
  image.SelectDisk(-1);
  return found.Count();
}

int32_t CheckImage(D88Image& image, CheckFinding* findings, int32_t max) {
  struct Into {
    CheckFinding* findings;
    int32_t max;
  } into = {findings, findings != nullptr ? max : 0};
  return CheckImage(
      image, image.DiskCount(),
      [](const CheckFinding& finding, int32_t index, void* context) {
        Into* to = static_cast<Into*>(context);
        if (index < to->max) to->findings[index] = finding;
      },
      &into);
}

const char* FindingText(FindingKind kind) {
  switch (kind) {
#define D88_FINDING(name, cName, text) \
  case FindingKind::name:              \
    return text;
#include "d88/findings.def"
#undef D88_FINDING
    case FindingKind::None:
      break;
  }
  return "";
}

}  // namespace d88
