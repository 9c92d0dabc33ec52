/* Lists the disks of a D88 image and the records of each track, then what
 * a check of the image finds: a program outside the project, built against
 * the installed libd88 (see CMakeLists.txt here, or pkg-config d88).
 *
 *   list_image IMAGE */
#include <d88/d88.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s IMAGE\n", argc > 0 ? argv[0] : "list_image");
    return 2;
  }
  d88_image* image = d88_open(argv[1]);
  if (image == NULL) {
    fprintf(stderr, "%s: %s\n", argv[1], strerror(errno));
    return 1;
  }
  printf("libd88 %s: %d disks%s\n", d88_version(), d88_disk_count(image),
         d88_more_disks(image) ? " and more" : "");
  for (int disk = 0; disk < d88_disk_count(image); ++disk) {
    d88_disk_info info;
    if (!d88_get_disk(image, disk, &info)) continue;
    printf("disk %d \"%s\" media 0x%02x%s at %llu, %lu bytes\n", disk,
           info.name, info.media, info.write_protected ? " protected" : "",
           (unsigned long long)info.offset, (unsigned long)info.size);
    for (int track = 0; track < 164; ++track) {
      d88_record records[64];
      const int count = d88_track_records(image, disk, track, records, 64);
      for (int i = 0; i < count && i < 64; ++i) {
        const d88_record* r = &records[i];
        size_t got = 0;
        d88_record_data(image, r, &got);
        printf(
            "  track %d: C %u H %u R %u N %u, %u bytes (%lu read), "
            "status 0x%02x%s\n",
            track, r->c, r->h, r->r, r->n, r->length, (unsigned long)got,
            r->status, r->deleted ? ", deleted" : "");
      }
    }
  }
  d88_finding findings[16];
  const int found = d88_check(image, findings, 16);
  for (int i = 0; i < found && i < 16; ++i)
    printf("finding: %s (disk %d, track %d, record %d, value %lu)\n",
           d88_finding_text(findings[i].kind), findings[i].disk,
           findings[i].track, findings[i].record,
           (unsigned long)findings[i].value);
  d88_close(image);
  return 0;
}
