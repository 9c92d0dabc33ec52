/* libd88's file systems: the files that a disk's own DOS keeps on it
 * (N88-BASIC, Hu-BASIC, MS-DOS FAT12, CP/M, F-BASIC), listed and read
 * through the sectors of an image opened with d88.h (since 1.1: the
 * version node D88_1.1). Reading only: nothing here changes the image.
 *
 * A file system is a handle over one disk of an image. Every call reports
 * what it cannot do as a result (NULL, 0 or -1) with the reason left on
 * the image (d88_error), as the calls of d88.h do. A handle stays valid
 * until its image is closed or that disk is edited; close it before its
 * image. Each kind's layout, how it is told and where the layout comes
 * from are in docs/file-systems.md of the sources and in d88_fs(3). */
#ifndef D88_D88_FS_H_
#define D88_D88_FS_H_

#include <stddef.h>
#include <stdint.h>

#include "d88/d88.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct d88_fs d88_fs;

/* The kinds of file system. */
enum d88_fs_kind {
  D88_FS_AUTO = 0, /* to d88_fs_open: whichever the disk holds */
  D88_FS_N88,      /* N88-BASIC (PC-8801, PC-9801 N88-BASIC(86)) */
  D88_FS_HUBASIC,  /* Hu-BASIC (X1, MZ) */
  D88_FS_FAT12,    /* MS-DOS FAT12 (PC-98, FM Towns, MSX, PC/AT) */
  D88_FS_CPM,      /* CP/M */
  D88_FS_FBASIC    /* F-BASIC (FM-7, FM-77) */
};

/* Opens the file system of disk `disk` of `image`: of kind `kind`, or with
 * D88_FS_AUTO of the first kind whose structures the disk holds, tried in
 * the order FAT12, N88-BASIC, Hu-BASIC, F-BASIC, CP/M.
 * NULL with the image's error: D88_ERR_NO_FS where no known file system is
 * found (a game's own loader, a blank disk), or the kind named does not
 * fit the disk (its geometry, and the least of its structures);
 * D88_ERR_ARGUMENT for no such disk or kind; D88_ERR_MEMORY; D88_ERR_IO
 * where the file could not be read. The directory is read once, here. */
D88_API d88_fs* d88_fs_open(d88_image* image, int disk, int kind);
/* The kind the handle reads (an enum d88_fs_kind, never D88_FS_AUTO), 0
 * for NULL. */
D88_API int d88_fs_kind(const d88_fs* fs);
/* A short name of kind `kind`: "n88", "hubasic", "fat12", "cpm",
 * "fbasic"; "" for another. */
D88_API const char* d88_fs_kind_name(int kind);
/* Frees the handle; NULL is fine. The image is left as it is. */
D88_API void d88_fs_close(d88_fs* fs);

/* What an entry is, in a form shared by every kind. */
enum d88_fs_type {
  D88_FS_DATA = 0, /* a file of no type the kind names */
  D88_FS_BASIC,    /* a BASIC program as the interpreter saves it */
  D88_FS_TEXT,     /* ASCII text (a BASIC program saved with ,A too) */
  D88_FS_MACHINE,  /* machine code or memory saved as bytes */
  D88_FS_DIRECTORY /* a subdirectory: its files are entries too */
};

/* Its attributes in the same form: bits of d88_fs_entry.flags. */
#define D88_FS_READ_ONLY 0x01 /* not to be written over */
#define D88_FS_HIDDEN 0x02    /* not listed by the machine's own DIR */
#define D88_FS_SYSTEM 0x04    /* the DOS's own file */
#define D88_FS_PROTECTED 0x08 /* a BASIC program saved with ,P (N88) */

/* How whole a file's bytes are. */
enum d88_fs_state {
  D88_FS_COMPLETE = 0, /* every sector is there and read fine */
  D88_FS_FAILED,       /* a sector that the dump marks failed */
  D88_FS_TWICE,        /* a sector held twice on its track, other data */
  D88_FS_BROKEN        /* its allocation leads past the disk, to a missing
                          sector, round a loop or into another file's */
};

/* A sector at fault: its track and ID. */
typedef struct d88_fs_sector {
  int32_t track;
  uint8_t c, h, r, n;
} d88_fs_sector;

#define D88_FS_NAME_BYTES 16 /* the longest name and extension stored */
#define D88_FS_NAME_SIZE 52  /* their UTF-8, NUL included */
#define D88_FS_BAD_SECTORS 8 /* the sectors at fault an entry names */

typedef struct d88_fs_entry {
  /* The entry's name and extension fields as stored, one after the other,
   * padding included, in `name_length` bytes (the rest 0). */
  uint8_t name_bytes[D88_FS_NAME_BYTES];
  int32_t name_length;
  /* The name field and the extension field decoded to UTF-8 from the
   * machine's character set (CP932 for FAT12 and N88-BASIC, JIS X 0201 for
   * Hu-BASIC and F-BASIC, ASCII for CP/M), trailing spaces dropped,
   * NUL-terminated. A byte the character set has no character for is
   * U+FFFD. */
  char name[D88_FS_NAME_SIZE];
  char extension[D88_FS_NAME_SIZE];
  int32_t type;          /* an enum d88_fs_type */
  int32_t flags;         /* D88_FS_READ_ONLY, ... */
  uint8_t stored;        /* the entry's attribute byte as stored: FAT12's
                            attributes, N88-BASIC's attributes, Hu-BASIC's
                            file mode, F-BASIC's file type, CP/M's user
                            number */
  uint8_t stored2;       /* F-BASIC's ASCII flag; 0 for the other kinds */
  uint8_t has_addresses; /* 1 where the kind keeps the two below */
  uint8_t has_date;      /* 1 where the kind keeps the date below */
  /* The size in bytes: the entry's byte count where the kind keeps one and
   * it is set (FAT12; Hu-BASIC's binary and BASIC files; CP/M's count of
   * records of 128 bytes), else what its
   * allocation gives, in whole sectors up to the last one its end code
   * names. `size_stored` is 1 in the first case. */
  uint64_t size;
  int32_t size_stored;
  uint32_t load_address, exec_address;
  int32_t year, month, day, hour, minute, second; /* year in full */
  int32_t user;   /* CP/M's user number, 0 to 15; -1 for the other kinds */
  int32_t parent; /* the index of its directory's entry, -1 at the top */
  int32_t state;  /* an enum d88_fs_state */
  /* Sectors at fault, in file order: `bad_count` of them, the first
   * D88_FS_BAD_SECTORS in `bad`. */
  int32_t bad_count;
  d88_fs_sector bad[D88_FS_BAD_SECTORS];
} d88_fs_entry;

/* The entries: every file and subdirectory of the disk, each directory's
 * in the order it stores them, a subdirectory's behind all those listed
 * before them, down to 16 directories deep (deleted entries, the volume
 * label and "." and ".." are no entries). 0 for NULL. */
D88_API int d88_fs_count(d88_fs* fs);
/* Entry `i` into `out`: 1, or 0 with D88_ERR_ARGUMENT for no such one. */
D88_API int d88_fs_get_entry(d88_fs* fs, int i, d88_fs_entry* out);
/* The index of the entry at `path`, names as d88_fs_entry gives them
 * (UTF-8): "NAME.EXT", "NAME" where there is no extension, "DIR/NAME.EXT"
 * for one in a subdirectory; letters of ASCII in either case. -1 with
 * D88_ERR_NO_FILE where there is none, D88_ERR_ARGUMENT for a NULL path. */
D88_API int d88_fs_find(d88_fs* fs, const char* path);

/* Reads entry `i`'s bytes, as its allocation gives them and as stored (no
 * end-of-text mark cut, no header added or dropped), at most `max` of them
 * into `dest`. Returns its size (d88_fs_entry.size); with a `max` below
 * it, the first `max` bytes are placed, and `max` 0 with a NULL `dest`
 * only sizes it. Nothing is ever read outside the disk: an allocation
 * that leads past the disk or round a loop ends there (the entry is
 * broken), and bytes the entry's count asks for past that end, or of a
 * sector missing, are zeros with D88_ERR_NO_SECTOR (D88_ERR_TRUNCATED
 * where the file was cut inside them); the bytes before are placed all
 * the same, and the size is still returned. d88_last_report tells, as after a
 * sector read, the first sector read that the dump marks failed and the first
 * it holds twice with other data. The bytes are read from the image's file
 * at the call (for an image opened from one): D88_ERR_IO where it cannot
 * be read, what it lacks placed as zeros. 0 with D88_ERR_ARGUMENT for no
 * such entry or a directory. */
D88_API size_t d88_fs_read(d88_fs* fs, int i, void* dest, size_t max);

/* What a check of a file system finds. */
enum d88_fs_finding_kind {
  D88_FS_FAT_COPIES_DIFFER = 1, /* copies of the FAT that disagree: `value`
                                   the first copy that differs */
  D88_FS_CLUSTER_LOST,          /* a cluster in use that no file holds */
  D88_FS_CLUSTER_SHARED,        /* a cluster two files hold (`entry` the
                                   second), or one file twice */
  D88_FS_CLUSTER_PAST_DISK,     /* an allocation that leads past the disk */
  D88_FS_CHAIN_LOOP,            /* an allocation that leads round a loop */
  D88_FS_ENTRY_NOWHERE,         /* an entry whose first cluster is none */
  D88_FS_FILE_ON_FAILED_SECTOR, /* a file on a sector the dump marks failed
                                   or holds twice: `sector` names it */
  D88_FS_SECTOR_MISSING         /* a sector the file system needs that the
                                   disk lacks */
};

typedef struct d88_fs_finding {
  int32_t kind;         /* an enum d88_fs_finding_kind */
  int32_t entry;        /* the entry, or -1 */
  int32_t cluster;      /* the cluster, or -1 */
  uint32_t value;       /* as the kind says, else 0 */
  d88_fs_sector sector; /* the sector, where the kind names one (else
                           track -1) */
} d88_fs_finding;

/* Checks the file system: returns how many findings there are, writing at
 * most `max` into `out` (NULL with `max` 0 only counts), 0 for none; -1
 * with the error. What the machine's own DOS writes is never a finding
 * (a Hu-BASIC ASCII save's byte count of 0, N88-BASIC's IPL cluster
 * marked reserved). */
D88_API int d88_fs_check(d88_fs* fs, d88_fs_finding* out, int max);
/* A short English description of finding `kind`; "" for an unknown one. */
D88_API const char* d88_fs_finding_text(int kind);

#ifdef __cplusplus
}
#endif

#endif /* D88_D88_FS_H_ */
