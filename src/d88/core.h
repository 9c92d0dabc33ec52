// The library's core: one image, opened from a file, from memory or new,
// with every read, edit, save, raw image, content and check of it. The C
// interface (d88.h) is a thin skin over it; it knows nothing of the handle.
#ifndef D88_CORE_H_
#define D88_CORE_H_

#include <cstddef>
#include <cstdint>

#include "d88/array.h"
#include "d88/d88.h"
#include "d88/d88_image.h"
#include "d88/disk_builder.h"
#include "d88/edited_bytes.h"
#include "platform/memory_source.h"

namespace d88 {

// Why an operation failed; the values are those of d88_error_code.
enum class Error : int {
  Ok = D88_OK,
  Argument = D88_ERR_ARGUMENT,
  NoSector = D88_ERR_NO_SECTOR,
  Io = D88_ERR_IO,
  Truncated = D88_ERR_TRUNCATED,
  Memory = D88_ERR_MEMORY,
  Geometry = D88_ERR_GEOMETRY,
  NoFs = D88_ERR_NO_FS,
  NoFile = D88_ERR_NO_FILE,
};

// A track's records as the walk finds them, and why the walk ended.
struct RecordList {
  Array<TrackRecord> records;
  WalkEnd end = WalkEnd::None;
};

// Every operation starts afresh: what the reads met and the sector named
// by the previous one are cleared; its result is Error::Ok or why it
// failed, where a read that came back short because the file ended
// (Truncated) or failed (Io) says more than the operation's own reason.
// Outputs are written as the matching d88.h function describes them. Not
// for two threads at once. Holds its reader's window: allocate it.
class Core {
 public:
  Core() = default;
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // Opens the file `path`: false, with errno set, when it cannot be.
  bool OpenFile(const platform::PathChar* path);
  // Reads the `size` bytes at `bytes` in place, kept unchanged by the caller.
  void OpenMemory(const uint8_t* bytes, size_t size);
  // An image of no disks, to be edited.
  void OpenNew();

  // Clears what the previous operation left: done by each one below.
  void Begin();

  // The disks the library lists (see d88.h): a prefix of the reader's
  // scan, which every operation that takes a disk's index keeps to.
  int32_t DiskCount() const { return diskCount; }
  // A further disk behind the 64th listed, which the library does not read.
  bool MoreDisks() const { return moreDisks; }
  // The file opened is not a D88 image (see d88.h): it lists no disk. An
  // image made new or whose disks the edits changed is one.
  bool NotAnImage() const { return notAnImage; }
  bool ReadFailed() const { return reader.ReadFailed(); }
  bool Truncated() const { return reader.Truncated(); }
  // The dump's report on the latest ReadSector or ReadSectors.
  const d88_report& LastReport() const { return report; }
  // Leaves `kept` as the report of the latest read: the file systems' reads
  // of a file (src/fs), which read it sector by sector.
  void SetLastReport(const d88_report& kept) { report = kept; }
  // The sector the latest operation's failure lies in: false for none.
  bool FaultSector(d88_record* out) const;

  // Disks, their headers and their tracks' offsets (d88_get_disk, ...):
  // Error::Argument for no such disk or track.
  Error GetDisk(int disk, d88_disk_info* info);
  Error DiskHeader(int disk, uint8_t* header);
  Error TrackOffset(int disk, int track, uint32_t* offset);

  // The reads (d88_track_records, d88_find_sector, d88_read_sector, ...):
  // Error::NoSector where the track holds no such record, the count or the
  // bytes delivered in `count`, `got` or `length` whatever the result.
  Error TrackRecords(int disk, int track, d88_record* records, int max,
                     int* count);
  Error FindSector(int disk, int c, int h, int r, d88_record* out);
  Error ReadSector(int disk, int track, int c, int h, int r, int n,
                   uint8_t* dest, size_t max, size_t* got);
  Error ReadRecord(const d88_record& record, uint8_t* dest, size_t max,
                   size_t* got);
  Error RecordData(const d88_record& record, const void** data, size_t* length);
  Error ReadTrack(int disk, int track, d88_record* records, size_t* lengths,
                  int max, uint8_t* dest, size_t size, int* count);
  Error ReadSectors(int disk, int track, int c, int h, int r, int n, int first,
                    int last, uint8_t* dest, size_t total, size_t* got);

  // A read refused for its arguments: its report cleared, as every read's.
  Error RefuseRead() {
    report = {-1, -1, -1, -1};
    return Done(Error::Argument);
  }

  // Checks the whole image, writing at most `max` of its findings; a cut
  // file is what the findings tell of, a failed read Error::Io.
  Error Check(d88_finding* findings, int max, int* count);

  // The edits (d88_add_disk, d88_format_disk, ...): on a failure the
  // image is as it was; an index of -1 for a disk not added.
  Error AddDisk(const char* name, int media, int writeProtected, int* index);
  Error FormatDisk(int disk, int tracks, int sectors, int n, int density,
                   int fill);
  Error SetTrack(int disk, int track, const d88_record* records,
                 const void* const* data, int count);
  Error WriteSector(int disk, int track, int c, int h, int r, int n,
                    const uint8_t* data, size_t size);
  Error SetDiskInfo(int disk, const d88_disk_info& info);
  Error RemoveDisk(int disk);
  // Appends a copy of disk `disk` of `source` (which may be this image).
  Error CopyDisk(Core& source, int disk, int* index);
  // The edits of 1.1 (track_format.cpp, record_writes.cpp): tracks
  // formatted, and patches over a record's data or reserved bytes, each
  // record found at its offset by its track's walk.
  Error FormatTracks(int disk, int track, int count,
                     const d88_track_format& format);
  Error WriteRecord(const d88_record& record, const uint8_t* data, size_t size);
  Error WriteSectors(int disk, int track, int c, int h, int r, int n, int first,
                     int last, const uint8_t* data, size_t total);
  Error RecordHeader(const d88_record& record, uint8_t* header);
  Error SetRecordReserved(const d88_record& record, const uint8_t* reserved);
  // Appends the disk built in `block` (a block of malloc the image then
  // owns, freed on a failure), `canonical` where the library wrote it in
  // that layout.
  Error AppendDisk(uint8_t* block, int64_t size, bool canonical, int* index);

  // Saves to `path`, replaced in one step; Error::Io with errno set.
  Error Save(const char* path);
  // The image's bytes into `dest` (room for `max`), their size in `size`.
  Error SaveMemory(uint8_t* dest, size_t max, size_t* size);

  // Raw images and a disk's content (d88_add_raw_disk, d88_disk_raw,
  // d88_disk_content): Error::Geometry with the sector at fault named.
  Error AddRawDisk(const uint8_t* bytes, size_t size, const char* name,
                   int* index);
  Error DiskRaw(int disk, uint8_t* dest, size_t max, size_t* size);
  using ContentSink = void (*)(const void* bytes, size_t size, void* context);
  Error DiskContent(int disk, ContentSink sink, void* context);

  // What the merge and the edits read a disk with.
  D88Image& Reader() { return reader; }
  // Makes `disk` the reader's selected disk.
  Error Select(int disk);
  // Names sector (c, h, r, n) of `track` of `disk`, record `index` (-1 for
  // a missing one), as the one the operation's failure lies in.
  void NameFault(int disk, int track, uint8_t c, uint8_t h, uint8_t r,
                 uint8_t n, int index);
  // `code`, or what the reads met where they came back short.
  Error Done(Error code) const;

 private:
  Error SelectTrack(int disk, int track);
  // The reader's record for `record` (its offset and length), its disk
  // selected: Error::Argument where it names no disk or track of the image.
  // Whether it lies inside that disk the read itself tells.
  Error TakeRecord(const d88_record& record, TrackRecord* out);
  void KeepReport();

  // The library's disk list (disk_list.cpp), over the reader's scan:
  // found again after each Open of the reader. `opened`: the reader has
  // just opened a file or memory, which is then tested for being a D88 image
  // at all; an edit's bytes keep what the opened ones were found to be.
  void CountDisks(bool opened);
  // Whether the first bytes make a D88 image's header.
  bool HoldsImage();
  // Whether the bytes behind the last disk listed (behind its header where
  // its size field falls inside it) are at least one and all zero: where
  // they start and how many there are.
  bool TrailingZeros(int64_t* start, int64_t* length);

  // Edits (disk_rewrite.cpp): the image's bytes made an edit of their own
  // (a file's read in), which the reader then reads afresh after each one.
  Error StartEditing();
  void Reread();
  Error EditableDisk(int disk, DiskInfo* info);
  // What a disk's rewrite does with one track: writes its records into the
  // builder itself (true), or keeps them as the walk finds them (false).
  using TrackWriter = bool (*)(Core& core, int32_t track, DiskBuilder& builder,
                               void* context);
  Error RewriteDisk(int disk, TrackWriter writer, void* context);
  // The record's header as stored and its data as a read gives it, and
  // where they lie in the builder; nullptr where they cannot be had.
  uint8_t* CopyRecord(const TrackRecord& record, DiskBuilder& builder);
  // What ends a walk over `list` where its own counts do not.
  void EndWalk(const RecordList& list, DiskBuilder& builder);
  // The track writer of WriteSector: the record at the offset given with
  // its new data, the others copied.
  static bool WriteNewData(Core& core, int32_t track, DiskBuilder& builder,
                           void* context);
  // Patches (record_writes.cpp): bytes written over a record's own, found
  // by PatchedRecord, in place where every patch lies in the library's
  // canonical bytes, else the disk written anew.
  struct RecordPatch;
  struct PatchList;
  Error PatchedRecord(const d88_record& record, TrackRecord* found,
                      int64_t* length, bool* ownTrack);
  Error ApplyPatches(int disk, const RecordPatch* patches, int32_t count);
  bool PatchInPlace(const RecordPatch* patches, int32_t count);
  static bool PatchTrack(Core& core, int32_t track, DiskBuilder& builder,
                         void* context);

  // Saves (core_save.cpp).
  using ByteSink = bool (*)(const uint8_t* bytes, size_t size, void* context);
  Error EachByte(ByteSink sink, void* context);
  int64_t ImageBytes();

  D88Image reader;
  platform::MemorySource memory{nullptr, 0};
  // Once the image is edited, what the reader reads.
  EditedBytes edits;
  d88_report report = {-1, -1, -1, -1};
  bool faultNamed = false;
  d88_record fault = {};
  int32_t diskCount = 0;
  bool moreDisks = false;
  bool notAnImage = false;
};

// Lists the records of `track` of `reader`'s selected disk into `list`;
// false when memory cannot be had.
bool ListTrack(D88Image& reader, int32_t track, RecordList* list);

// Reads `size` bytes at `offset` of `source` into `dest`: false when any is
// missing.
bool ReadRun(platform::ByteSource& source, int64_t offset, uint8_t* dest,
             int64_t size);

// A disk's size field as stored, unsigned: one of 2 GiB and more is not
// below a header's size, only past the file's end.
inline int64_t StoredSize(const DiskInfo& info) {
  return static_cast<uint32_t>(info.size);
}

}  // namespace d88

// The steps of every operation, and the reads a scan takes record by
// record, inline.
#include "d88/core_inline.h"

#endif  // D88_CORE_H_
