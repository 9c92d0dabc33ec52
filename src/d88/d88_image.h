// Reader for D88 image files: finds the disks of a file, selects one, and
// reads its sectors by their IDs.
#ifndef D88_D88_IMAGE_H_
#define D88_D88_IMAGE_H_

#include <cstdint>

#include "d88/d88_format.h"
#include "d88/disk_info.h"
#include "d88/image_stream.h"
#include "d88/record_cursor.h"
#include "d88/sector_report.h"
#include "d88/track_record.h"
#include "platform/byte_source.h"
#include "platform/file_source.h"

namespace d88 {

// What went wrong in the reads since the last ClearTrouble: the worst of a
// file that ended inside what was needed and a read that failed.
enum class ReadTrouble : uint8_t { None, Cut, Failed };

// One image file and its selected disk. A read walks the track's records
// from the track's start; no sector data is kept beyond the stream's window.
// Not for use by two threads at once. An instance holds its read window
// (about half a megabyte): make it static or allocate it, not on a small
// stack.
//
// A disk's records lie behind its header (688 bytes, or 672 for the older
// layout, see OldDiskHeaderSize) and before its end (its start plus its
// size field). The track guard passes over a track whose offset lies
// outside that space, and no walk reads a record header past the disk's
// end, so no read takes the header's or another disk's bytes for records.
//
// A walk takes the record at the track's offset, then the one behind its
// data, and so on; it ends behind the record whose own count marks it the
// last (index count - 1), at a record whose count is 0 (not listed), or
// where a header would not fit before the disk's end or the file's.
class D88Image {
 public:
  // No image open, sector range 1 to 16, no disk selected.
  D88Image();
  // Closes the image if one is open.
  ~D88Image() { Close(); }
  D88Image(const D88Image&) = delete;
  D88Image& operator=(const D88Image&) = delete;

  // With a path: closes any open image, opens `path` and records where each
  // of its disks starts (at most MaxDisks, as long as complete disk headers
  // follow one another). Returns false, with no image open, when the file
  // cannot be opened (errno tells why, see platform::OpenForReading); a
  // file without a complete header opens with 0 disks. With nullptr: Close,
  // and true.
  bool Open(const platform::PathChar* path);
  // The same over the bytes of `source` (an image in memory, say), which
  // the caller keeps alive and unchanged until the next Open; always true.
  // The reader reads it as it would a file of those bytes.
  bool Open(platform::ByteSource& source);
  // Closes the image and forgets its disks and selection.
  void Close();

  // Has every read of the image take at least `bytes` at once (see
  // ImageStream::SetReadAhead): for a program that reads a whole image in
  // order, fewer and larger reads. A read ahead that fails counts as a
  // failed read (ReadFailed). 0, the default, reads what each walk needs.
  void SetReadAhead(int32_t bytes) { stream.SetReadAhead(bytes); }

  // Sets the sector numbers of every track's first and last sector, used
  // when ReadSectors steps from one sector to the next. Not checked.
  void SetSectorRange(int32_t first, int32_t last);

  // True when a read of the image has failed since the last Open, so that
  // bytes the image holds were not delivered: a result of 0 or a short
  // result since then may stand for a read error rather than for data that
  // is not there. The end of the image is not a failure.
  bool ReadFailed() const { return stream.Failed(); }

  // True when a read since the last Open needed bytes of a track that the
  // selected disk's header places within the disk, but the image ended
  // before them, though that disk's size field reaches past its end: the
  // image is shorter than its own headers say, as a cut download is. The
  // read itself reports those bytes as missing, as usual.
  bool Truncated() const { return truncated; }

  // What the reads since the last call of ClearTrouble met: a read that
  // came back short because the file ended (Cut) or failed (Failed).
  ReadTrouble Trouble() const { return trouble; }
  void ClearTrouble() { trouble = ReadTrouble::None; }

  // Disks found by the last Open, 0 to MaxDisks.
  int32_t DiskCount() const { return diskCount; }
  // True when the last Open stopped at MaxDisks with a further disk behind
  // them: a complete header past the last disk's start, whose size field
  // is above 0. A disk of size 0 finds its own header again, and so do
  // zero bytes at the end of the file: neither is a further disk.
  bool MoreDisks() const { return moreDisks; }
  // Disk `index`'s size field as the last Open's scan read it, and whether
  // its header was 688 zero bytes (0 and false for no such disk).
  int32_t ScannedSize(int32_t index) const {
    return index >= 0 && index < diskCount ? diskSizes[index] : 0;
  }
  bool ScannedZeros(int32_t index) const {
    return index >= 0 && index < diskCount && zeroHeaders[index];
  }
  // Index of the selected disk, or -1 when none is selected.
  int32_t CurrentDisk() const { return currentDisk; }

  // Makes disk `index` the selected disk by loading its header. Returns
  // false, leaving no disk selected (every track then reads as absent), when
  // no image is open, `index` is out of range, or the header cannot be read.
  bool SelectDisk(int32_t index);

  // The selected disk's name, at most 16 characters, always terminated;
  // empty when no disk is selected. Valid as long as the reader; its
  // contents change with each selection.
  const char* DiskName() const { return diskName; }
  // The selected disk's media type byte (0 to 255), or -1 when none.
  int32_t MediaType() const { return mediaType; }
  // The selected disk's track table entry for `track` as stored: its offset
  // from the disk's start, 0 for an absent track, an entry 160 to 163 of
  // the older layout, no disk selected or a track out of range.
  int32_t TrackOffset(int32_t track) const {
    return diskOffset >= 0 && track >= 0 && track < MaxTracks
               ? trackOffsets[track]
               : 0;
  }
  // The selected disk's header size: DiskHeaderSize, or OldDiskHeaderSize
  // for the older layout; 0 when no disk is selected.
  int32_t HeaderSize() const { return headerSize; }
  // Whether the track guard lets `track` of the selected disk through: an
  // entry that is not 0 and lies inside the disk's records' space (its
  // header size up to its size field, which passes).
  bool TrackInsideDisk(int32_t track) const;
  // Where `track` of the selected disk is expected to end, from the start
  // of the file: the next track's start or the disk's end (0 for no track).
  int64_t TrackEnd(int32_t track) const {
    return track >= 0 && track < MaxTracks ? trackEnds[track] : 0;
  }
  // The size of the open image, or -1 when it is not known (a block
  // device before its end was met, or no image open).
  int64_t ImageSize() const { return stream.End(); }
  // What the open image is read from, or nullptr when none is open.
  platform::ByteSource* Source() const { return stream.Source(); }
  // Copies `count` bytes at `offset` of the image into `dest` through the
  // read window (a run of small reads costs no call each): the bytes
  // delivered, fewer at the image's end or on a failure.
  int32_t ReadBytes(int64_t offset, uint8_t* dest, int32_t count) {
    return stream.Seek(offset, count) ? stream.Read(dest, count) : 0;
  }
  // The `count` bytes at `offset` where they lie, in the caller's memory or
  // the read window, valid until the next read; nullptr where they do not
  // all fit the window or the image ends before them.
  const uint8_t* BytesAt(int64_t offset, int32_t count) {
    int32_t got = 0;
    const uint8_t* bytes = stream.At(offset, count, &got);
    return got == count ? bytes : nullptr;
  }

  // Reads sector (c, h, r, n) of `track` on the selected disk into `dest`,
  // which has room for `max` bytes. Returns the bytes placed there: the
  // sector's data length or `max`, whichever is smaller, fewer if the file
  // ends inside the sector, and 0 if the track is absent, empty or holds no
  // such sector.
  int32_t ReadSector(int32_t track, int32_t c, int32_t h, int32_t r, int32_t n,
                     uint8_t* dest, int32_t max);

  // Reads `total` bytes from consecutive sectors into `dest`, starting with
  // sector (c, h, r, n) of `track`.
  // - Each sector gives 128 << n bytes; the last one only the remainder.
  // - Sector numbers step by one. Only the last sector of the range moves
  //   the run on, to the first sector of the range on the next track and
  //   head. The range is not checked: a run that starts above its last
  //   sector, or that restarts above it because the first is greater than
  //   the last, numbers on in the same track until a sector is missing.
  // - Returns `total`, or the bytes of the whole sectors read before the
  //   first sector that is missing or shorter than its share.
  // - `dest` beyond the count returned is left as it was, apart from the
  //   bytes of that short sector.
  int32_t ReadSectors(int32_t track, int32_t c, int32_t h, int32_t r, int32_t n,
                      uint8_t* dest, int32_t total);

  // Lists the IDs of `track`'s records in file order into `dest`, 4 bytes
  // (C, H, R, N) per record, as many whole entries as fit in `max` bytes.
  // Returns the bytes written: 0 for an absent or empty track.
  int32_t ReadTrackIds(int32_t track, uint8_t* dest, int32_t max);

  // Starts a walk over the records of `track` of the selected disk. False,
  // with the cursor ended, when the track guard turns the track away.
  bool StartWalk(int32_t track, RecordCursor* cursor);
  // The record at the cursor, which then moves behind it; false, with
  // `cursor->end` telling why, at the walk's end.
  bool NextRecord(RecordCursor* cursor, TrackRecord* record);

  // Called for each record of a track, with its index in the track; false
  // ends the walk behind this record.
  using RecordVisitor = bool (*)(const TrackRecord& record, int32_t index,
                                 void* context);
  // Calls `visit` with `context` for each record of the walk over `track`,
  // in file order, until it returns false; returns how many records it was
  // called for, and in `end` (when given) why the walk ended (None when the
  // visitor stopped it).
  int32_t VisitTrackRecords(int32_t track, RecordVisitor visit, void* context,
                            WalkEnd* end = nullptr);

  // Lists the records of `track` on the selected disk in file order,
  // duplicates included, into `dest` (room for `max`), as the walk finds
  // them. Returns how many the track holds, which may exceed `max`; 0 for
  // an absent, empty or out-of-range track.
  int32_t ReadTrackRecords(int32_t track, TrackRecord* dest, int32_t max);

  // The first record of `track` with this ID; false when the walk finds
  // none. `after`, when given, is left where the walk stands behind it.
  bool FindRecord(int32_t track, int32_t c, int32_t h, int32_t r, int32_t n,
                  TrackRecord* found, RecordCursor* after = nullptr);

  // Reads the data of `record` (a record of the selected disk) into `dest`:
  // its data length or `max`, whichever is smaller, fewer where the file or
  // the disk ends inside it; 0 when no disk is selected or the record does
  // not lie inside the selected disk's records' space.
  int32_t ReadRecord(const TrackRecord& record, uint8_t* dest, int32_t max);
  // The same without a copy: a pointer to the bytes ReadRecord would give
  // with room for `max`, and their number in `length`; valid until the
  // next read. nullptr with `length` 0 for none, and with `length` -1 when
  // the record does not lie inside the selected disk's records' space.
  const uint8_t* RecordData(const TrackRecord& record, int32_t max,
                            int32_t* length);

  // Where the data of `record` starts and how much of it lies inside the
  // selected disk: false when the record's header does not lie inside the
  // disk's records' space (behind its header, before its end).
  bool RecordSpan(const TrackRecord& record, int64_t* start,
                  int64_t* length) const;

  // Whether records `a` and `b` of the selected disk hold other data:
  // another data length, or other bytes where the image holds them, to the
  // last byte (ReadRecord's bounds apply to both).
  bool HoldOtherData(TrackRecord a, TrackRecord b);

  // The header fields of disk `index` of the last Open, without changing the
  // selection. False, leaving `info` as it was, for no such disk or a header
  // that can no longer be read.
  bool GetDisk(int32_t index, DiskInfo* info);
  // Copies disk `index`'s DiskHeaderSize header bytes as stored into
  // `header`; false for no such disk or a header that can no longer be read.
  bool ReadDiskHeader(int32_t index, uint8_t* header);

  // What the latest ReadSector or ReadSectors call found of the sectors it
  // delivered; for ReadSectors, of the whole sectors it counted. Valid until
  // the next read.
  const SectorReport& LastReadReport() const { return report; }

 private:
  // ReadSector, noting what it finds of the sector it delivers in `found`.
  int32_t ReadOneSector(int32_t track, int32_t c, int32_t h, int32_t r,
                        int32_t n, uint8_t* dest, int32_t max,
                        SectorReport* found);
  // Whether a record with the ID of `record` follows it on its track (the
  // walk at `cursor`, up to the next track's start) with other data than
  // the `got` bytes delivered from it.
  bool HasDuplicate(const TrackRecord& record, RecordCursor cursor,
                    const uint8_t* delivered, int32_t got);
  // Whether the walk over `track` may repeat an ID: false only when it
  // is known to hold none (found once per track and selection).
  bool MayRepeat(int32_t track);
  // The sector header at `position` of the selected disk, without moving
  // past it; nullptr when it would reach past the disk's end (`end` set to
  // DiskEnd) or the file ends before it is complete (FileEnd).
  const uint8_t* SectorHeaderAt(int64_t position, WalkEnd* end);
  // A read inside a track the guard let through came back short of
  // `wanted`, the end of the bytes it asked for: records whether the image
  // was cut or the read failed.
  void NoteShortRead(int64_t wanted);
  void ResetSelection();
  // Records where each disk of the newly opened stream starts.
  void ScanDisks();

  ImageStream stream;
  platform::FileSource fileSource;  // what `stream` reads after Open(path)
  int32_t currentDisk;
  int32_t diskCount;
  int32_t firstSector;
  int32_t lastSector;
  int64_t diskOffsets[MaxDisks];
  int32_t diskSizes[MaxDisks] = {};  // each disk's size field
  bool zeroHeaders[MaxDisks] = {};   // each disk's header all zero bytes
  int32_t diskSize;
  int64_t diskOffset;
  int32_t headerSize = 0;
  int32_t trackOffsets[MaxTracks];
  // Where each track is expected to end, from the start of the file: the
  // next track's start or the disk's end, found once at selection.
  int64_t trackEnds[MaxTracks] = {};
  // Per track of the selection: -1 not known yet, 0 no ID repeated, 1 an
  // ID may be repeated (see MayRepeat).
  int8_t repeats[MaxTracks] = {};
  int32_t mediaType;
  char diskName[DiskNameSize + 1];
  bool truncated = false;
  bool moreDisks = false;
  ReadTrouble trouble = ReadTrouble::None;
  SectorReport report;
  // Where the latest search of a track without repeated IDs stopped, so
  // that the next one on that track starts there: a run of sectors in
  // file order then costs one walk over the track.
  RecordCursor resume;
  // The selected disk's end, from the start of the file: no walk reads a
  // record header past it, so none takes the next disk's bytes for records.
  int64_t diskEnd = 0;
};

}  // namespace d88

// The steps every walk and read takes, inline.
#include "d88/d88_image_inline.h"

#endif  // D88_D88_IMAGE_H_
