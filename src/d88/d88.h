/* libd88: reads D88 floppy-disk image files, which hold one or more disks
 * back to back, each a header with a track table, each track a run of sector
 * records (a 16-byte header and its data).
 *
 * An image is an opaque handle, opened from a file or from the caller's
 * bytes. Every function takes any handle, NULL included, and any disk,
 * track or record, and reports what it cannot do as a result (NULL, 0, or
 * 0 bytes); none aborts, prints or throws. One handle must not be used by
 * two threads at once; separate handles may.
 *
 * Disks are numbered from 0 in file order, at most 64 of them; tracks 0 to
 * 163 index a disk's track table. Multi-byte fields are decoded byte by
 * byte, whatever the host's byte order. No walk over a track's records
 * reads past its disk's end: a disk's start plus its size field, or the
 * end of the file if that comes first. */
#ifndef D88_D88_H_
#define D88_D88_H_

#include <stddef.h>
#include <stdint.h>

#include "d88/d88_export.h"
#include "d88/d88_version.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct d88_image d88_image;

/* Opens the image file `path` (UTF-8 on Windows) and finds its disks.
 * NULL when the file cannot be opened or read at any position (a
 * directory, a pipe), or memory for the handle cannot be had. A file that
 * holds no complete disk header opens with 0 disks. */
D88_API d88_image* d88_open(const char* path);
/* The same over the `size` bytes at `bytes`, read in place: they must stay
 * unchanged until d88_close. NULL only when memory for the handle cannot
 * be had, or `bytes` is NULL with a `size` above 0. */
D88_API d88_image* d88_open_memory(const void* bytes, size_t size);
/* Closes the image and frees its handle; NULL is fine. */
D88_API void d88_close(d88_image* image);
/* The library's version, D88_VERSION_STRING of the library that runs. */
D88_API const char* d88_version(void);

/* The disks found: 0 to 64. */
D88_API int d88_disk_count(const d88_image* image);
/* 1 when a further disk (a complete header of a size above 0) follows the
 * 64th, which the library does not read; else 0. */
D88_API int d88_more_disks(const d88_image* image);

typedef struct d88_disk_info {
  char name[17];           /* the header's name: its bytes up to the first
                              NUL, at most 16, NUL-terminated */
  uint8_t media;           /* the media byte as stored (0x00 2D, 0x10 2DD,
                              0x20 2HD, 0x30 1D, 0x40 1DD) */
  uint8_t write_protected; /* 1 when the write-protect byte is not 0 */
  uint64_t offset;         /* where the disk starts in the file */
  uint32_t size;           /* its size field */
} d88_disk_info;

/* Fills `info` with disk `disk`'s header fields: 1, or 0 (leaving `info`
 * as it was) for no such disk. */
D88_API int d88_get_disk(const d88_image* image, int disk, d88_disk_info* info);

typedef struct d88_record {
  uint8_t c, h, r, n; /* the sector's ID: cylinder, head, number, size
                         code (nominal size 128 << n) */
  uint16_t count;     /* the sector count this record gives its track */
  uint8_t density;    /* as stored: 0x00 double, 0x40 single density */
  uint8_t deleted;    /* the deleted-data mark as stored (0x10: deleted) */
  uint8_t status;     /* what the dumper recorded: 0x00 read fine, 0x10
                         deleted data, any other value a failed read */
  uint16_t length;    /* its data length field: the bytes that follow */
  uint64_t offset;    /* where its 16-byte header starts in the file */
} d88_record;

/* Every record of the track, in file order, duplicates included, as many as
 * the first record's count gives, but never past the disk's end: a header
 * that would not fit before it ends the list. Returns how many the track
 * holds (writing at most `max`), 0 for an absent, empty or out-of-range
 * track. */
D88_API int d88_track_records(d88_image* image, int disk, int track,
                              d88_record* records, int max);

/* The data of the first record with this ID on the track (c, h, r and n
 * all match): at most `max` bytes, its data length or what the file and
 * the disk hold of it. 0 when the track holds no such record. */
D88_API size_t d88_read_sector(d88_image* image, int disk, int track, int c,
                               int h, int r, int n, void* dest, size_t max);
/* The data of `record`, as d88_track_records gave it: at most `max` bytes,
 * its data length or what the file and its disk hold of it. */
D88_API size_t d88_read_record(d88_image* image, const d88_record* record,
                               void* dest, size_t max);

/* Reads `total` bytes from consecutive sectors into `dest`, starting with
 * sector (c, h, r, n) of `track`: each sector gives 128 << n bytes (the last
 * only the rest), numbers step by one from `first` to `last`, and after
 * `last` the run goes on at `first` on the next track (head 0 to 1, or head
 * 1 to head 0 of the next cylinder). Returns `total`, or the bytes of the
 * whole sectors read before the first that is missing or shorter than its
 * share. */
D88_API size_t d88_read_sectors(d88_image* image, int disk, int track, int c,
                                int h, int r, int n, int first, int last,
                                void* dest, size_t total);

typedef struct d88_report {
  int failed_track, failed_sector;       /* the first sector delivered whose
                                            status records a failed read */
  int duplicate_track, duplicate_sector; /* the first whose ID the track holds
                                            again later with other data */
} d88_report;

/* What the dump recorded of the sectors that the latest d88_read_sector or
 * d88_read_sectors call on `image` delivered: -1 in a pair for none. 0 for
 * a NULL image (leaving `report` as it was), else 1. */
D88_API int d88_last_report(const d88_image* image, d88_report* report);

/* 1 when a read of the file failed since it was opened (an I/O error: bytes
 * the file holds were not delivered). */
D88_API int d88_read_failed(const d88_image* image);
/* 1 when a read needed bytes that a cut file lacks: the file ends inside a
 * disk whose header says it goes on. */
D88_API int d88_truncated(const d88_image* image);

/* What a check of an image finds. */
enum d88_finding_kind {
  D88_DISK_PAST_FILE_END = 1, /* the disk's size field passes the file's end */
  D88_TRACK_OUTSIDE_DISK,     /* a track offset lies outside its disk */
  D88_TRACK_OUT_OF_ORDER,     /* a track starts before the one it follows */
  D88_COUNTS_DISAGREE,        /* a track's records give other counts */
  D88_COUNT_PAST_DISK,        /* a track's count runs past the disk's end */
  D88_LENGTH_NOT_NOMINAL,     /* a data length other than 128 << N */
  D88_STATUS_FAILED,          /* a status other than 0x00 and 0x10 */
  D88_DELETED_MARK,           /* a record marked as deleted data */
  D88_DUPLICATE_ID,           /* an ID held twice on a track, other data */
  D88_MEDIA_MISMATCH          /* a media byte that does not fit the tracks */
};

typedef struct d88_finding {
  int kind;        /* an enum d88_finding_kind */
  int disk;        /* the disk, or -1 */
  int track;       /* the track, or -1 */
  int record;      /* the record's index in its track, or -1 */
  uint64_t offset; /* where in the file: the disk's, the track's or the
                      record's start */
  uint32_t value;  /* the field found: the size, offset, count, length,
                      status or media byte in question */
} d88_finding;

/* Checks every disk, track and record of the image. Returns how many
 * findings there are (writing at most `max` into `findings`), 0 for a
 * NULL image or one without a finding. */
D88_API int d88_check(d88_image* image, d88_finding* findings, int max);
/* A short English description of finding `kind`; "" for an unknown one. */
D88_API const char* d88_finding_text(int kind);

#ifdef __cplusplus
}
#endif

#endif /* D88_D88_H_ */
