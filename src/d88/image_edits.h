// The steps the C interface's edits share: taking an image's bytes into an
// edit, checking that a disk can be edited, and writing a disk anew in the
// canonical layout with some of its tracks replaced.
#ifndef D88_IMAGE_EDITS_H_
#define D88_IMAGE_EDITS_H_

#include <cstddef>
#include <cstdint>

#include "d88/c_handle.h"
#include "d88/disk_builder.h"
#include "d88/track_record.h"

namespace d88 {

// A track's records as the walk finds them, in a block of malloc.
struct RecordList {
  TrackRecord* records = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  WalkEnd end = WalkEnd::None;  // why the walk ended
  RecordList() = default;
  ~RecordList() { std::free(records); }
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;
};

// A disk's size field as stored, unsigned: one of 2 GiB and more is not
// below a header's size, only past the file's end.
inline int64_t StoredSize(const DiskInfo& info) {
  return static_cast<uint32_t>(info.size);
}

// Lists the records of `track` of the selected disk into `list`; false
// when memory cannot be had.
bool ListTrack(D88Image& reader, int32_t track, RecordList* list);

// Reads `size` bytes at `offset` of `source` into `dest`: false when any is
// missing.
bool ReadRun(platform::ByteSource& source, int64_t offset, uint8_t* dest, int64_t size);

// Makes the image's bytes an edit of its own (a file's are read in), so
// that they can change: false with the error set.
bool StartEditing(d88_image* image);
// Has the reader read the edited bytes afresh, after a change.
void Reread(d88_image* image);

// Disk `disk`'s fields, where its tracks can be rewritten: false with the
// error set for no such disk, a size field below a header's (argument) or
// a disk the file ends inside (truncated).
bool EditableDisk(d88_image* image, int disk, DiskInfo* info);

// What a disk's rewrite does with one track: writes its records into the
// builder itself (true), or keeps them as the walk finds them (false).
using TrackWriter = bool (*)(int32_t track, DiskBuilder& builder,
                             void* context);

// Writes disk `disk` anew in the canonical layout, each track as `writer`
// has it, and puts it in place of the disk's bytes: 1, or 0 with the error
// set (the image then as it was).
int RewriteDisk(d88_image* image, int disk, TrackWriter writer, void* context);

// Appends the `size` bytes of `block` (a block of malloc, which the image
// then owns) as a new disk behind the last one, `canonical` where the
// library wrote it in that layout: its index, or -1 with the error set
// (and `block` freed).
int AppendDisk(d88_image* image, uint8_t* block, int64_t size, bool canonical);

// Appends what ends a walk over `list` (a track of the selected disk, its
// records copied) where its own counts do not: its record of count 0 (with
// no data), or one of zeros where the disk's end ended it. Without it, the
// walk over the track written anew would run on into the next track.
void EndWalk(d88_image* image, const RecordList& list, DiskBuilder& builder);

// Appends a copy of `record` of the selected disk to the builder: its
// header as stored and its data as a read gives it (a length that runs
// past the disk's end cut to what lies inside, the field too); false when
// a byte is missing.
bool CopyRecord(d88_image* image, const TrackRecord& record,
                DiskBuilder& builder);

}  // namespace d88

#endif  // D88_IMAGE_EDITS_H_
