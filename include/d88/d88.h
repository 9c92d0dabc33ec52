/* libd88: reads and writes D88 floppy-disk image files, which hold one or
 * more disks back to back, each a header with a track table, each track a
 * run of sector records (a 16-byte header and its data).
 *
 * An image is an opaque handle, opened from a file or from the caller's
 * bytes. Every function takes any handle, NULL included, and any disk,
 * track or record, and reports what it cannot do as a result (NULL, 0, -1
 * or 0 bytes) with the reason left on the handle (d88_error); none aborts,
 * prints or throws. One handle must not be used by two threads at once;
 * separate handles may.
 *
 * Disks are numbered from 0 in file order, at most 64 of them; tracks 0 to
 * 163 index a disk's track table. Multi-byte fields are decoded byte by
 * byte, whatever the host's byte order. Offsets are 64-bit: a file over
 * 2 GiB lists every disk its size fields lead to.
 *
 * Where a disk's data lies. A disk's header is 688 bytes (a track table of
 * 164 entries), or 672 where the lowest track offset of entries 0 to 159
 * is 0x2A0 (the older layout of 160 entries, whose entries 160 to 163 are
 * then the first record's bytes, not offsets). A disk's records lie behind
 * its header and before its end: its start plus its size field, or the end
 * of the file if that comes first. A track whose offset lies outside that
 * space (inside the header, before the disk's start, past its end) is
 * passed over as an absent one, and no walk over a track's records reads
 * past the disk's end: d88_check reports what these rules pass over.
 *
 * A track's records. The walk takes the record at the track's offset, then
 * the one behind its data, and so on; it ends behind the record whose own
 * count marks it the last (its index is that count less one), at a record
 * whose count is 0 (an empty track, or the end of the list: that record is
 * not listed), or where a header would not fit before the disk's end.
 *
 * The structs below may change until the first release (1.0.0); from then
 * on they are frozen for SONAME 1: a change to any of them is a new
 * SONAME. */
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

/* The format's limits: the disks taken from one file, the entries of a
 * disk's track table (tracks 0 to 163), the bytes of a disk's header, and
 * the dumps one d88_merge takes. */
#define D88_MAX_DISKS 64
#define D88_MAX_TRACKS 164
#define D88_DISK_HEADER_SIZE 688
#define D88_MAX_DUMPS 64

/* The library's version: D88_VERSION_STRING and D88_VERSION_NUMBER of the
 * library that runs, which may be newer than the headers built against. */
D88_API const char* d88_version(void);
D88_API unsigned d88_version_number(void);

/* What the latest call on a handle left: D88_OK after one that succeeded,
 * else why it failed. */
enum d88_error_code {
  D88_OK = 0,
  D88_ERR_ARGUMENT,  /* a NULL handle, a NULL buffer or array with a `max`
                        above 0, a disk, track, index or ID byte out of
                        range, a record that lies outside its disk */
  D88_ERR_NO_SECTOR, /* no record with that ID, or an absent or empty
                        track */
  D88_ERR_IO,        /* a read of the file failed (bytes it holds were not
                        delivered), or a write of a saved file did (errno
                        tells why) */
  D88_ERR_TRUNCATED, /* the file ends inside what was needed (a cut file);
                        the call still returns what it got */
  D88_ERR_MEMORY,    /* memory could not be had */
  D88_ERR_GEOMETRY,  /* the disk's sectors do not fit the layout asked for
                        (a raw image's): d88_error_sector names the first
                        sector at fault, where there is one */
  D88_ERR_NO_FS,     /* no known file system on the disk, or not the kind
                        asked for (d88_fs.h) */
  D88_ERR_NO_FILE    /* no file of that name (d88_fs.h) */
};

/* The code of the latest call on `image`: D88_OK, or an enum
 * d88_error_code. D88_ERR_ARGUMENT for a NULL image. Every function but
 * d88_error, d88_error_text and the version calls sets it. */
D88_API int d88_error(const d88_image* image);
/* A short English text for `code`; "unknown error" for none of them. */
D88_API const char* d88_error_text(int code);

/* Opens the image file `path` (UTF-8 on Windows) and finds its disks. NULL
 * with errno set when it cannot: the errors of open(2) as they come
 * (ENOENT, EACCES, ...), EISDIR for a directory, ESPIPE for anything that
 * cannot be read at any position (a pipe, a socket, a terminal; it is
 * opened without blocking), ENAMETOOLONG, EINVAL for a NULL path, ENOMEM.
 * A file that holds no D88 image opens with 0 disks, and d88_check gives
 * it the one finding D88_NOT_AN_IMAGE: a file without a complete header
 * (688 bytes), one whose first 688 bytes are all zero, and one whose first
 * header's size field is below 688 or of 2 GiB and more while every entry
 * of its track table that is not 0 lies outside the header's size to the
 * file's size less 16 (a raw image's or a text's bytes give that). The
 * name and the media byte are no part of it.
 *
 * The disks listed follow one another from offset 0, each at the one before
 * plus its size field (unsigned), as long as a complete header follows; the
 * list ends before a header whose 688 bytes are all zero (padding, which
 * d88_check tells as D88_TRAILING_ZEROS where the file ends in zeros), and
 * behind a disk whose size field is below 688 (0 included), so that no disk
 * lies at an offset listed already nor inside another one's header. */
D88_API d88_image* d88_open(const char* path);
/* The same over the `size` bytes at `bytes`, read in place (no copy): they
 * must stay unchanged until d88_close. NULL with errno ENOMEM, or EINVAL
 * for a NULL `bytes` with a `size` above 0. */
D88_API d88_image* d88_open_memory(const void* bytes, size_t size);
/* Closes the image and frees its handle; NULL is fine. */
D88_API void d88_close(d88_image* image);

/* The disks listed (see d88_open): 0 to 64. An image made by d88_new, or
 * whose disks the edits changed, is a D88 image with any count, 0 too. */
D88_API int d88_disk_count(const d88_image* image);
/* 1 when a further disk (a complete header of a size above 0) follows the
 * 64th listed, whose size field is 688 or more, which the library does not
 * read; else 0. */
D88_API int d88_more_disks(const d88_image* image);

typedef struct d88_disk_info {
  char name[17];           /* the header's name: its bytes up to the first
                              NUL, at most 16, NUL-terminated */
  uint8_t media;           /* the media byte as stored (0x00 2D, 0x10 2DD,
                              0x20 2HD, 0x30 1D, 0x40 1DD) */
  uint8_t write_protected; /* 1 when the write-protect byte is not 0 */
  uint64_t offset;         /* where the disk starts in the file */
  uint32_t size;           /* its size field as stored */
  uint32_t header_size;    /* 688, or 672 for the older layout */
} d88_disk_info;

/* Fills `info` with disk `disk`'s header fields: 1, or 0 (leaving `info`
 * as it was) with the error. */
D88_API int d88_get_disk(const d88_image* image, int disk, d88_disk_info* info);
/* Copies disk `disk`'s first 688 bytes, as stored, into `header`: 1, or 0
 * with the error. */
D88_API int d88_disk_header(const d88_image* image, int disk,
                            uint8_t header[D88_DISK_HEADER_SIZE]);
/* Track `track`'s entry in disk `disk`'s track table, as stored: 0 for an
 * absent track (and for entries 160 to 163 of the older layout), and 0
 * with the error for no such disk or track. A walk passes over an entry
 * outside the disk's data (see above). */
D88_API uint32_t d88_track_offset(const d88_image* image, int disk, int track);

typedef struct d88_record {
  uint8_t c, h, r, n; /* the sector's ID: cylinder, head, number, size
                         code (nominal size 128 << n) */
  uint16_t count;     /* the sector count this record gives its track */
  uint8_t density;    /* as stored: 0x00 double, 0x40 single density */
  uint8_t deleted;    /* the deleted-data mark as stored (0x10: deleted) */
  uint8_t status;     /* what the dumper recorded: 0x00 read fine, 0x10
                         deleted data, any other value a failed read */
  uint8_t reserved;   /* 0 */
  uint16_t length;    /* its data length field: the bytes that follow */
  int32_t index;      /* its position in its track, from 0 */
  uint64_t offset;    /* where its 16-byte header starts in the file */
  int32_t disk;       /* its disk */
  int32_t track;      /* its track */
} d88_record;

/* Every record of the track in file order, duplicates included, as the
 * walk above finds them. Writes at most `max` into `records` and returns
 * how many the track holds, which may exceed `max`; NULL with `max` 0 only
 * counts. 0 with D88_ERR_NO_SECTOR for an absent or empty track; where the
 * file ends inside the track, the records before that with
 * D88_ERR_TRUNCATED. */
D88_API int d88_track_records(d88_image* image, int disk, int track,
                              d88_record* records, int max);

/* The first record of disk `disk` with this C, H and R, whatever its N,
 * searching tracks 0 to 163 and each track's records in order: 1 with
 * `out` filled, else 0 with D88_ERR_NO_SECTOR (or another error). */
D88_API int d88_find_sector(d88_image* image, int disk, int c, int h, int r,
                            d88_record* out);

/* The data of the first record with this ID on the track (c, h, r and n
 * all match, each 0 to 255): at most `max` bytes, its data length or what
 * the file and the disk hold of it. 0 with D88_ERR_NO_SECTOR when the
 * track holds no such record. */
D88_API size_t d88_read_sector(d88_image* image, int disk, int track, int c,
                               int h, int r, int n, void* dest, size_t max);
/* The data of `record`, as d88_track_records or d88_find_sector gave it,
 * read straight from its offset: at most `max` bytes, its data length or
 * what the file and its disk hold of it. 0 with D88_ERR_ARGUMENT for a
 * record whose disk, track or offset does not fit the image. */
D88_API size_t d88_read_record(d88_image* image, const d88_record* record,
                               void* dest, size_t max);
/* The same without a copy: a pointer to the record's data, with its size
 * in `*length` (what d88_read_record would give with no bound). For an
 * image opened from memory it points into the caller's bytes; for a file,
 * into the handle's buffer, valid until the next call on the handle. NULL
 * with `*length` 0 and the error when there are no bytes to give. */
D88_API const void* d88_record_data(d88_image* image, const d88_record* record,
                                    size_t* length);

/* A whole track in one call: its records as d88_track_records lists them
 * (at most `max` into `records`), each one's data back to back in `dest`
 * (room for `size` bytes), and in `lengths[i]` the bytes of record i placed
 * there, what d88_read_record would give. Returns how many records the
 * track holds. Where the room left cannot take a record's data, that record
 * and the rest get 0 bytes and the call ends with D88_ERR_ARGUMENT: room
 * for the sum of the records' lengths always does. */
D88_API int d88_read_track(d88_image* image, int disk, int track,
                           d88_record* records, size_t* lengths, int max,
                           void* dest, size_t size);

/* Reads `total` bytes from consecutive sectors into `dest`, starting with
 * sector (c, h, r, n) of `track`: each sector gives 128 << n bytes (the last
 * only the rest), numbers step by one from `first` to `last`, and after
 * `last` the run goes on at `first` on the next track (head 0 to 1, or head
 * 1 to head 0 of the next cylinder). Returns `total`, or the bytes of the
 * whole sectors read before the first that is missing or shorter than its
 * share (with D88_ERR_NO_SECTOR, or D88_ERR_TRUNCATED where the file
 * ended). */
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
 * d88_read_sectors call on `image` delivered: -1 in a pair for none. Every
 * read call clears it first, so after one that failed it holds none.
 * 1, or 0 with D88_ERR_ARGUMENT for a NULL image or report. */
D88_API int d88_last_report(const d88_image* image, d88_report* report);

/* 1 when a read of the file failed since it was opened (an I/O error: bytes
 * the file holds were not delivered). */
D88_API int d88_read_failed(const d88_image* image);
/* 1 when a read needed bytes that a cut file lacks: the file ends inside a
 * disk whose header says it goes on. */
D88_API int d88_truncated(const d88_image* image);

/* Where the latest call's failure lies, for the calls that name one
 * (d88_disk_raw, d88_merge): its disk, track and sector ID (disk, track,
 * c, h, r, n; index -1 where the sector is missing, track -1 where a whole
 * disk is at fault; the other fields 0) in `out`, and 1; 0 when the latest
 * call named none. */
D88_API int d88_error_sector(const d88_image* image, d88_record* out);

/* Writing. Any image, opened from a file or from memory or new, can be
 * edited; an edit never changes the file or the caller's bytes it was
 * opened from, only what d88_save and d88_save_memory then write. Each
 * call returns 1, or 0 with the error, but where it says otherwise; a call
 * that fails leaves the image as it was.
 *
 * Byte-exact. An image saved with no edit is byte for byte what was read,
 * whatever its layout (gaps, tracks out of order, a 672-byte header, bytes
 * after the last disk). An edited disk is written in the canonical layout:
 * a 688-byte header (its first 28 bytes as they were, the size and track
 * table recomputed), then its present tracks in order, each track's
 * records back to back in their order as the walk finds them (bytes no
 * walk reaches are dropped; a data length that runs past the disk's end
 * cut to what lies inside it, as a read gives it; a walk that a record of
 * count 0 or the disk's end ended, not its counts, still ends there: that
 * record kept without its data, or a record of zeros put behind). The disks
 * around it keep their bytes. On a disk already in that layout, replacing a
 * sector's data by as many bytes changes those bytes alone. The tracks of a
 * disk that the file ends inside, or whose size field is below 688, cannot be
 * rewritten (d88_format_disk, d88_set_track, d88_write_sector):
 * D88_ERR_TRUNCATED, or D88_ERR_ARGUMENT. Edited images allocate: a disk's
 * bytes, as they change. */

/* A new image of no disks. NULL with errno ENOMEM. */
D88_API d88_image* d88_new(void);

/* Appends an empty disk (a header, no tracks) named `name` (at most 16
 * bytes, as stored; NULL for none), with the media byte `media` (0 to
 * 255) and the write-protect byte 0x10 where `write_protected` is not 0.
 * Returns its index, or -1 with the error: D88_ERR_ARGUMENT for a 65th
 * disk or a longer name. A disk added or copied goes directly behind the
 * last disk; bytes that followed the last disk are dropped (those of a file
 * that holds no D88 image: all of them). Behind a last disk whose size
 * field is below 688 no disk can be added nor copied (the list would end
 * in front of it): D88_ERR_ARGUMENT. */
D88_API int d88_add_disk(d88_image* image, const char* name, int media,
                         int write_protected);

/* Gives disk `disk` the standard layout of `tracks` tracks (1 to 164):
 * track t holds sectors R = 1 to `sectors` (1 to 255) of C = t / 2 and
 * H = t % 2 (C = t and H = 0 on the single-sided media 1D and 1DD), each
 * of size code `n` (0 to 8) and 128 << n bytes of `fill` (0 to 255), with
 * the density byte `density` (0x00 or 0x40), status 0 and a count of
 * `sectors`. Tracks from `tracks` on become absent. */
D88_API int d88_format_disk(d88_image* image, int disk, int tracks, int sectors,
                            int n, int density, int fill);

/* Replaces track `track`'s records by the `count` given (0: the track
 * becomes absent), in that order: each header written from its record's
 * c, h, r, n, count, density, deleted, status and length as given (the
 * other fields are not read), each record's `length` bytes of data from
 * `data[i]` (NULL for a length of 0). What a walk then finds of them
 * follows the walk's rules: a count that marks a record the last ends the
 * walk there. */
D88_API int d88_set_track(d88_image* image, int disk, int track,
                          const d88_record* records, const void* const* data,
                          int count);

/* Replaces the data of the first record of the track with this ID (c, h,
 * r and n) by the `size` bytes at `data` (at most 65,535; its data length
 * becomes `size`). D88_ERR_NO_SECTOR when the track holds none. */
D88_API int d88_write_sector(d88_image* image, int disk, int track, int c,
                             int h, int r, int n, const void* data,
                             size_t size);

/* Sets disk `disk`'s name, media byte and write protection from `info`
 * (its name, media and write_protected; the other fields are not read): the
 * header's bytes change in place, the write-protect byte to 0x10 or 0
 * unless it already says as much. */
D88_API int d88_set_disk_info(d88_image* image, int disk,
                              const d88_disk_info* info);

/* Removes disk `disk`: its bytes, from its offset to its offset plus its
 * size (what the file holds of them); the disks behind it move up. */
D88_API int d88_remove_disk(d88_image* image, int disk);

/* Appends to `dest` a copy of disk `disk` of `src` as stored, its offset to
 * its offset plus its size, gaps and all (`src` may be `dest`). Returns the
 * new disk's index, or -1 with the error on `dest`: D88_ERR_TRUNCATED for
 * a cut disk, D88_ERR_ARGUMENT for a 65th disk or a size field below 688. */
D88_API int d88_copy_disk(d88_image* dest, const d88_image* src, int disk);

/* Writes the image to the file `path` (UTF-8 on Windows): to a new
 * temporary file beside it first (`path` with ".d88-tmp." and the process
 * id, then ".1" and so on after that, never opening what exists, so that a
 * file another process left there stays as it is), flushed to the disk,
 * which then takes the name in one step. What has the name may be a
 * regular file, which the new one replaces keeping its mode, owner and
 * group (on POSIX; the owner where the caller may set it), a link, which is
 * replaced and never followed, or nothing; another name of a file with
 * hard links keeps the old file, and `path` becomes a file of its own.
 * A directory is refused with errno EISDIR, anything else (a device, a
 * pipe, a socket) with EINVAL. On any failure, an image whose file was cut
 * or failed under the save among them, the file `path` is as it was and
 * no temporary file is left: D88_ERR_IO with errno set. A process killed
 * during the save may leave its temporary file. */
D88_API int d88_save(d88_image* image, const char* path);

/* The image's bytes, as d88_save writes them, into `dest` (room for `max`).
 * Returns the size the image takes; with a `max` below it nothing is
 * written (and `max` 0, `dest` NULL, is a query that succeeds; another
 * `max` too small is D88_ERR_ARGUMENT). 0 with the error on a failure. */
D88_API size_t d88_save_memory(d88_image* image, void* dest, size_t max);

/* Building a disk, and writes to a record itself (since 1.1: the version
 * node D88_1.1). They follow the rules of writing above.
 *
 * A track's format. Track t of a disk gets `sectors` records, R = `first`
 * to `first + sectors - 1`, with C and H as d88_format_disk gives them, N
 * `n`, a count of `sectors`, the density byte `density`, deleted mark and
 * status 0, and `length` bytes of `fill` each. They lie in physical order:
 * the sector of logical index 0 (R = `first`) takes position 0, and each
 * next one the position `interleave` further on (modulo `sectors`), or
 * where that one is taken the first free one after it. Then the track
 * turns by t * `skew`: the sector at position p goes to (p + t * skew) mod
 * `sectors`, so that each next track's first sector comes `skew` positions
 * later, however the tracks were split among the calls. For 8 sectors R =
 * 1 to 8, interleave 3 gives the order 1 4 7 2 5 8 3 6 on track 0, and
 * interleave 2 gives 1 5 2 6 3 7 4 8 (sector 5 finds 1's position taken
 * and steps on), which skew 1 turns to 8 1 5 2 6 3 7 4 on track 1 and to
 * 4 8 1 5 2 6 3 7 on track 2. */
typedef struct d88_track_format {
  int sectors;    /* records of each track: 1 to 255 */
  int n;          /* the ID's size code: 0 to 255 */
  int length;     /* each record's data length: 0 to 65,535 */
  int density;    /* the density byte: 0x00 double, 0x40 single (0 to 255) */
  int fill;       /* each data byte: 0 to 255 */
  int interleave; /* 1 (in order) to 255 */
  int skew;       /* 0 (none) to 255 */
  int first;      /* the first sector number: 0 to 256 - sectors */
} d88_track_format;

/* Formats tracks `track` to `track + count - 1` (all of 0 to 163; `count`
 * from 1) of disk `disk` as `format` describes; the other tracks keep
 * their records. D88_ERR_ARGUMENT for a field out of range. A PC-98 2HD
 * disk (media 0x20, 77 cylinders) takes two calls: track 0 of 26 sectors
 * of N 0 and 128 bytes in single density, then tracks 1 to 153 of 26 of N 1
 * and 256 bytes in double density. */
D88_API int d88_format_tracks(d88_image* image, int disk, int track, int count,
                              const d88_track_format* format);
/* The same for track `track` alone. */
D88_API int d88_format_track(d88_image* image, int disk, int track,
                             const d88_track_format* format);

/* The bytes of a record's header, and those of them the format reserves
 * (9 to 13), which some dumpers fill. */
#define D88_RECORD_HEADER_SIZE 16
#define D88_RECORD_RESERVED_SIZE 5

/* Writes the `size` bytes at `data` over the first `size` bytes of
 * `record`'s data: the record that the walk of its track finds at its
 * offset, as d88_track_records gave it, so that the second copy of an ID
 * is written as well as the first. The rest of its data, its length and
 * its header stay as they were. D88_ERR_ARGUMENT for a `size` past its
 * data (what d88_read_record gives of it), or a record that the walk of
 * its track does not find at its offset (as after an edit that moved it). */
D88_API int d88_write_record(d88_image* image, const d88_record* record,
                             const void* data, size_t size);

/* Writes `total` bytes from `data` over the run of sectors that
 * d88_read_sectors reads with the same arguments: each sector found takes
 * its 128 << n bytes (the last only the rest) over the start of its data,
 * as d88_write_record writes them. Nothing is written unless every sector
 * of the run is there (else D88_ERR_NO_SECTOR) and its data holds its
 * share (else D88_ERR_ARGUMENT). */
D88_API int d88_write_sectors(d88_image* image, int disk, int track, int c,
                              int h, int r, int n, int first, int last,
                              const void* data, size_t total);

/* Copies the 16 bytes of `record`'s header, as stored, into `header`: its
 * ID, count, density, deleted mark, status, the reserved bytes and its
 * data length. D88_ERR_ARGUMENT for a record whose disk or track does not
 * fit the image, or whose header lies outside its disk's records. */
D88_API int d88_record_header(d88_image* image, const d88_record* record,
                              uint8_t header[D88_RECORD_HEADER_SIZE]);

/* Sets the reserved bytes 9 to 13 of `record`'s header (a record as
 * d88_write_record takes it) to `reserved`; the rest of it stays. */
D88_API int d88_set_record_reserved(
    d88_image* image, const d88_record* record,
    const uint8_t reserved[D88_RECORD_RESERVED_SIZE]);

/* Raw images: a disk's sectors back to back in cylinder, head and sector
 * order, nothing else. Their geometry comes from their size:
 *
 *      size    media  cylinders heads sectors bytes per sector
 *   327,680    2D       40        2      16       256
 *   655,360    2DD      80        2      16       256
 *   737,280    2DD      80        2       9       512
 * 1,228,800    2HD      80        2      15       512
 * 1,261,568    2HD      77        2       8     1,024
 * 1,474,560    2HD      80        2      18       512
 *
 * Appends a disk made of the raw image of `size` bytes at `bytes`, named
 * `name` (as d88_add_disk): track t = cylinder * 2 + head, its sectors
 * R = 1 to S with C = cylinder, H = head, status 0, double density.
 * Returns its index, or -1 with the error: D88_ERR_ARGUMENT for a size
 * the table does not hold. */
D88_API int d88_add_raw_disk(d88_image* image, const void* bytes, size_t size,
                             const char* name);

/* Disk `disk` as a raw image, into `dest` (room for `max`; NULL with `max`
 * 0 sizes it): returns its size (nothing written where `max` is below it),
 * or 0 with the error. The disk must hold a geometry of the table: tracks
 * 0 to cylinders * 2 - 1 present and none beyond holding a record (a
 * track whose walk finds none is passed over), each with sectors 1 to S
 * once each, every one of size code n and length 128 << n, none with a
 * failed status. Anything else is D88_ERR_GEOMETRY, with d88_error_sector
 * naming the first sector at fault (missing, doubled, failed or of another
 * size): never a pad. */
D88_API size_t d88_disk_raw(d88_image* image, int disk, void* dest, size_t max);

/* The bytes that a disk's content hash covers, handed to `sink` in order:
 * tracks 0 to 163, and on each its records sorted by (C, H, R, N, data),
 * each as its four ID bytes, its data length as two bytes little-endian
 * and its data. Names, write protection, media, counts, density, deleted
 * marks and status are left out, so that two dumps of the same sectors
 * under other headers give the same bytes. 1, or 0 with the error (the
 * bytes handed over so far then cover part of the disk). */
D88_API int d88_disk_content(d88_image* image, int disk,
                             void (*sink)(const void* bytes, size_t size,
                                          void* context),
                             void* context);

/* Several dumps of one disk, merged sector by sector on each dump's own
 * verdict. The dumps' disks are matched by position (disk i of each); on
 * each track, every sector ID (C, H, R, N) that any dump holds is a
 * sector, and each dump that holds it gives one candidate: its first
 * record of that ID on the track. A candidate is good when its status is
 * 0x00 or 0x10 and its data is whole, unless its dump holds that ID again
 * on the track with other data. A candidate that is not good, of an ID no
 * dump holds good, is a candidate of its (C, H, R) whatever its N and data
 * length: of the ID of that (C, H, R) held good that its dump lacks (else
 * of the first one met that its dump lacks). Where the good candidates
 * agree, that copy is taken (the earliest dump's); where they differ, the
 * copy most of them hold (a tie: the earliest dump's), a conflict; where
 * none is good, the copy most dumps hold, with its failed status, still
 * bad.
 *
 * The merged track keeps the first dump's records in their order, each
 * sector's record with the chosen copy's N, data, status and deleted mark
 * (a later record of the ID as the first dump holds it); a sector that
 * only later dumps hold goes behind the nearest record before it, in the
 * earliest dump holding it, that the merged track holds (first on the
 * track where none is), so that the interleave that dump recorded is
 * kept. Every record's count is the records the track then holds. Each
 * disk is written in the canonical layout, its header's first 28 bytes the
 * first dump's. */
enum d88_merge_what {
  D88_MERGE_MENDED = 1, /* taken from a dump other than the first */
  D88_MERGE_CONFLICT,   /* good copies differ: the most held taken */
  D88_MERGE_BAD         /* no dump holds a good copy */
};

typedef struct d88_merge_sector {
  int what;           /* an enum d88_merge_what */
  int disk, track;    /* where */
  uint8_t c, h, r, n; /* the sector's ID */
  int taken;          /* the dump whose copy was taken, from 0 */
  uint64_t good;      /* bit i set: dump i holds a good copy */
} d88_merge_sector;

typedef struct d88_merge_summary {
  int sectors;   /* sectors of every disk */
  int mended;    /* taken from a dump other than the first, no conflict */
  int conflicts; /* good copies that differ */
  int bad;       /* no good copy anywhere */
} d88_merge_summary;

typedef struct d88_merge_report d88_merge_report;

/* Merges the `count` dumps (2 to 64) into a new image, and sets `*report`
 * (when `report` is not NULL) to what it did, every sector mended, in
 * conflict or still bad, in disk, track and record order. NULL, with
 * `*report` NULL and the error on dumps[0] (or errno EINVAL where there is
 * no dumps[0]), on a failure: D88_ERR_ARGUMENT for fewer than 2 dumps or
 * more than 64, D88_ERR_GEOMETRY for dumps of different disk counts, a
 * disk of another media byte, or good copies of a sector (C, H, R) with
 * another N (neither dump holding the other's) or data length
 * (d88_error_sector names it: its disk, track and ID, in the dump where it
 * first differs); failed copies never part the dumps. */
D88_API d88_image* d88_merge(d88_image* const* dumps, int count,
                             d88_merge_report** report);
/* The sectors a report lists; 0 for NULL. */
D88_API int d88_merge_count(const d88_merge_report* report);
/* Sector `i` of the report into `out`: 1, or 0 for no such one. */
D88_API int d88_merge_entry(const d88_merge_report* report, int i,
                            d88_merge_sector* out);
/* The report's counts into `out`: 1, or 0 for a NULL report or `out`. */
D88_API int d88_merge_totals(const d88_merge_report* report,
                             d88_merge_summary* out);
/* Frees a report; NULL is fine. */
D88_API void d88_merge_free(d88_merge_report* report);

/* What a check of an image finds. */
enum d88_finding_kind {
  D88_DISK_PAST_FILE_END = 1, /* the disk's size field passes the file's end */
  D88_TRACK_OUTSIDE_DISK,     /* a track offset lies outside its disk's data:
                                 its walk passes over it */
  D88_TRACK_OUT_OF_ORDER,     /* a track starts before the one it follows */
  D88_COUNTS_DISAGREE,        /* a track's records give other counts (a
                                 count of 0 in mid-track included) */
  D88_COUNT_PAST_DISK,        /* a track's count runs past the disk's end */
  D88_LENGTH_NOT_NOMINAL,     /* a data length other than 128 << N */
  D88_STATUS_FAILED,          /* a status other than 0x00 and 0x10 */
  D88_DELETED_MARK,           /* a record marked as deleted data */
  D88_DUPLICATE_ID,           /* an ID held twice on a track, other data */
  D88_MEDIA_MISMATCH,         /* a media byte that does not fit the tracks */
  D88_SIZE_NOT_A_DISK,        /* a size field below 688 or of 2 GiB and
                                 more: the disk holds no track */
  D88_TRAILING_ZEROS,         /* zero bytes behind the last disk (behind its
                                 header where its size field falls inside
                                 it) up to the file's end: where they start,
                                 their length in `value`; disk -1 */
  D88_NOT_AN_IMAGE            /* the file opened is no D88 image (see
                                 d88_open), the only finding: offset 0, the
                                 file's size in `value`; disk -1 */
};

typedef struct d88_finding {
  int kind;        /* an enum d88_finding_kind */
  int disk;        /* the disk, or -1 */
  int track;       /* the track, or -1 */
  int record;      /* the record's index in its track, or -1 */
  uint64_t offset; /* where in the file: the disk's, the track's or the
                      record's start */
  uint32_t value;  /* the field found: the size, offset, count, length,
                      status or media byte in question (4294967295 for a
                      length of 4 GiB and more) */
} d88_finding;

/* Checks every disk, track and record of the image. Returns how many
 * findings there are (writing at most `max` into `findings`; NULL with
 * `max` 0 only counts), 0 for an image without a finding. */
D88_API int d88_check(d88_image* image, d88_finding* findings, int max);
/* A short English description of finding `kind`; "" for an unknown one. */
D88_API const char* d88_finding_text(int kind);

#ifdef __cplusplus
}
#endif

#endif /* D88_D88_H_ */
