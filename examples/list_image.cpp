// list_image.c through d88.hpp: the same lines, from d88::Image.
//
//   list_image_cxx IMAGE
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <d88/d88.hpp>
#include <vector>

// Opens the image named by the one argument, then walks disks, tracks and records, printing as it
// goes, and ends with the findings. Counts, records and data come through the d88::Image object,
// while image.get() hands the same image to the C calls. Findings do not change the exit status of
// 0.
int main(int argc, char** argv) {
  if (argc != 2) {
    // With argc 0, argv[0] is null, so a fixed name is printed.
    std::fprintf(stderr, "usage: %s IMAGE\n",
                 argc > 0 ? argv[0] : "list_image_cxx");
    return 2;
  }
  d88::Image image = d88::Image::Open(argv[1]);
  if (!image) {
    // errno is read before another call can change it.
    std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  std::printf("libd88 %s: %d disks%s\n", d88_version(), image.DiskCount(),
              d88_more_disks(image.get()) ? " and more" : "");
  for (int disk = 0; disk < image.DiskCount(); ++disk) {
    d88_disk_info info;
    if (!d88_get_disk(image.get(), disk, &info)) continue;
    std::printf("disk %d \"%s\" media 0x%02x%s at %llu, %lu bytes\n", disk,
                info.name, info.media, info.write_protected ? " protected" : "",
                static_cast<unsigned long long>(info.offset),
                static_cast<unsigned long>(info.size));
    for (int track = 0; track < 164; ++track) {
      const std::vector<d88_record> records = image.TrackRecords(disk, track);
      for (std::size_t i = 0; i < records.size() && i < 64; ++i) {
        const d88_record& r = records[i];
        const std::vector<uint8_t> data = image.ReadRecord(r);
        // Both lengths are printed because a read may give fewer bytes than the record states.
        std::printf(
            "  track %d: C %u H %u R %u N %u, %u bytes (%lu read), "
            "status 0x%02x%s\n",
            track, r.c, r.h, r.r, r.n, r.length,
            static_cast<unsigned long>(data.size()), r.status,
            r.deleted ? ", deleted" : "");
      }
    }
  }
  d88_finding findings[16];
  const int found = d88_check(image.get(), findings, 16);
  // The second bound keeps the loop inside the array: were found 20, only entries 0 to 15 would
  // print.
  for (int i = 0; i < found && i < 16; ++i)
    std::printf("finding: %s (disk %d, track %d, record %d, value %lu)\n",
                d88_finding_text(findings[i].kind), findings[i].disk,
                findings[i].track, findings[i].record,
                static_cast<unsigned long>(findings[i].value));
  return 0;
}
