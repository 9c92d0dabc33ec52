/* The public structs as a C compiler lays them out: their sizes and field
 * offsets are the library's ABI, frozen once released (the Python binding
 * holds the same figures). Compiled as C99; a change fails the build. */
#include <d88/d88.h>
#include <stddef.h>

/* An array of -1 elements where `what` is not `expected`. */
#define D88_AT(line, what, expected) \
  typedef char d88_layout_##line[(what) == (expected) ? 1 : -1]

D88_AT(1, sizeof(d88_record), 32);
D88_AT(2, offsetof(d88_record, count), 4);
D88_AT(3, offsetof(d88_record, density), 6);
D88_AT(4, offsetof(d88_record, status), 8);
D88_AT(5, offsetof(d88_record, length), 10);
D88_AT(6, offsetof(d88_record, index), 12);
D88_AT(7, offsetof(d88_record, offset), 16);
D88_AT(8, offsetof(d88_record, disk), 24);
D88_AT(9, offsetof(d88_record, track), 28);
D88_AT(10, sizeof(d88_disk_info), 40);
D88_AT(11, offsetof(d88_disk_info, media), 17);
D88_AT(12, offsetof(d88_disk_info, write_protected), 18);
D88_AT(13, offsetof(d88_disk_info, offset), 24);
D88_AT(14, offsetof(d88_disk_info, size), 32);
D88_AT(15, offsetof(d88_disk_info, header_size), 36);
D88_AT(16, sizeof(d88_finding), 32);
D88_AT(17, offsetof(d88_finding, offset), 16);
D88_AT(18, offsetof(d88_finding, value), 24);
D88_AT(19, sizeof(d88_report), 16);
D88_AT(20, sizeof(d88_track_format), 32);
D88_AT(21, offsetof(d88_track_format, length), 8);
D88_AT(22, offsetof(d88_track_format, interleave), 20);
D88_AT(23, offsetof(d88_track_format, first), 28);

/* Something for the object file to hold. */
int d88_abi_checked(void) { return 1; }
