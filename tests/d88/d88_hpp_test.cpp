// d88.hpp as a program outside the project builds it, once for each of C++11
// to C++20: an image made, edited, saved and read back through d88::Image,
// and what it refuses given as empty results. No test framework: GoogleTest
// needs C++14.
//
//   d88_hpp_test SCRATCH_FILE
#include <cstdio>
#include <cstring>
#include <vector>

#include "d88/d88.hpp"

namespace {

// Failures are counted instead of ending the run, so one run reports them all; main turns the
// count into the exit status.
int failures = 0;

void Expect(bool ok, const char* what, int line) {
  if (ok) return;
  std::fprintf(stderr, "line %d: %s\n", line, what);
  ++failures;
}
// A macro, so that the condition's text and the caller's line reach the message. It takes one
// parameter: commas in a condition have to stand inside parentheses.
#define EXPECT(condition) Expect((condition), #condition, __LINE__)

typedef std::vector<uint8_t> Bytes;

// Collects the bytes DiskContent hands over.
struct Collect {
  // A pointer, because operator() is const: the bytes land in the caller's vector even if the
  // functor is copied.
  Bytes* into;
  void operator()(const uint8_t* bytes, std::size_t size) const {
    into->insert(into->end(), bytes, bytes + size);
  }
};

// A failed call gives the single byte 0xFF in place of whatever was collected, so it cannot pass
// for empty content.
Bytes Content(const d88::Image& image, int disk) {
  Bytes bytes;
  const Collect collect = {&bytes};
  if (!image.DiskContent(disk, collect)) bytes.assign(1, 0xFF);
  return bytes;
}

d88_record Id(int c, int h, int r, int n, int count) {
  d88_record record;
  // Fields not passed in, such as length, deleted and status, start at zero.
  std::memset(&record, 0, sizeof record);
  record.c = static_cast<uint8_t>(c);
  record.h = static_cast<uint8_t>(h);
  record.r = static_cast<uint8_t>(r);
  record.n = static_cast<uint8_t>(n);
  record.count = static_cast<uint16_t>(count);
  return record;
}

void MadeEditedAndSaved(const char* path) {
  d88::Image image = d88::Image::New();
  EXPECT(image && image.DiskCount() == 0 && image.ToBytes().empty());
  EXPECT(image.AddDisk("CXX", 0x00, true) == 0);
  EXPECT(image.FormatDisk(0, 80, 16, 1, 0x00, 0xE5));
  EXPECT(image.TrackRecords(0, 79).size() == 16);

  // Track 3 is cylinder 1, head 1. Writing 3 bytes to a 256-byte sector shortens its record to 3,
  // so the read below returns no padding.
  EXPECT(image.WriteSector(0, 3, 1, 1, 5, 1, Bytes(3, 'w')));
  EXPECT(image.ReadRecord(image.TrackRecords(0, 3)[4]) == Bytes(3, 'w'));
  // Sixteen sectors were formatted, numbered from 1, so R 17 is not found.
  EXPECT(!image.WriteSector(0, 3, 1, 1, 17, 1, Bytes(3, 'w')));
  EXPECT(image.Error() == D88_ERR_NO_SECTOR);

  // Lengths come from the data, whatever the records say.
  std::vector<d88_record> records;
  records.push_back(Id(2, 0, 9, 2, 2));
  records.push_back(Id(2, 0, 1, 0, 2));
  records[0].length = 1;
  records[1].deleted = 0x10;
  records[1].status = 0xB0;
  std::vector<Bytes> data;
  data.push_back(Bytes(300, 1));
  data.push_back(Bytes());
  EXPECT(image.SetTrack(0, 4, records, data));
  const std::vector<d88_record> got = image.TrackRecords(0, 4);
  EXPECT(got.size() == 2 && got[0].r == 9 && got[0].length == 300 &&
         got[1].length == 0 && got[1].deleted == 0x10 && got[1].status == 0xB0);
  EXPECT(image.ReadRecord(got[0]) == data[0]);
  // One data entry for two records is refused, and the track keeps the two it had.
  data.pop_back();
  EXPECT(!image.SetTrack(0, 4, records, data));
  EXPECT(image.Error() == D88_ERR_ARGUMENT);
  EXPECT(image.TrackRecords(0, 4).size() == 2);
  EXPECT(image.SetTrack(0, 5, std::vector<d88_record>(), std::vector<Bytes>()));
  EXPECT(image.TrackRecords(0, 5).empty() &&
         d88_track_offset(image.get(), 0, 5) == 0);

  // Source and destination may be the same image; the copy is appended as disk 1.
  EXPECT(image.CopyDiskFrom(image, 0) == 1);
  d88_disk_info info;
  // SetDiskInfo takes the whole structure, so the current fields are read first and only the
  // changed ones overwritten.
  EXPECT(d88_get_disk(image.get(), 1, &info) == 1);
  std::strcpy(info.name, "RENAMED");
  info.write_protected = 0;
  EXPECT(image.SetDiskInfo(1, info));
  EXPECT(d88_get_disk(image.get(), 1, &info) == 1 &&
         std::strcmp(info.name, "RENAMED") == 0 && !info.write_protected);
  // Disk 1 now differs in name and write protection yet compares equal, so the content leaves
  // those header fields out.
  const Bytes content = Content(image, 0);
  EXPECT(!content.empty() && content == Content(image, 1));
  // Sizes are added up, so the check holds however many pieces the content arrives in.
  std::size_t handed = 0;
  EXPECT(image.DiskContent(
      0, [&handed](const uint8_t*, std::size_t size) { handed += size; }));
  EXPECT(handed == content.size());

  const Bytes bytes = image.ToBytes();
  EXPECT(image.Save(path));
  d88::Image reopened = d88::Image::Open(path);
  EXPECT(reopened.DiskCount() == 2 && reopened.ToBytes() == bytes);
  // Removing disk 0 moves the copy down to index 0, which puts index 1 out of range and leaves the
  // same content at 0.
  EXPECT(reopened.RemoveDisk(0) && reopened.DiskCount() == 1);
  EXPECT(!reopened.RemoveDisk(1) && reopened.Error() == D88_ERR_ARGUMENT);
  EXPECT(Content(reopened, 0) == content);
  std::remove(path);
}

void RawImages() {
  Bytes raw(327680);
  // Adding i / 256 shifts the pattern by one per 256 bytes: block 0 starts with 0, block 1 with 1.
  // Neighbouring sectors that changed places would show.
  for (std::size_t i = 0; i < raw.size(); ++i)
    raw[i] = static_cast<uint8_t>(i / 256 + i);
  d88::Image image = d88::Image::New();
  EXPECT(image.AddRawDisk(raw, "RAW") == 0);
  EXPECT(image.DiskRaw(0) == raw);
  EXPECT(image.AddRawDisk(&raw[0], 1000, "RAW") == -1 &&
         image.Error() == D88_ERR_ARGUMENT && image.DiskCount() == 1);

  // The sector shrinks from 256 to 128 bytes, so the disk no longer fits a raw image. The failed
  // export also records which sector stopped it: track 21, which is 10 * 2 + 1.
  EXPECT(image.WriteSector(0, 21, 10, 1, 7, 1, Bytes(128, 0)));
  EXPECT(image.DiskRaw(0).empty() && image.Error() == D88_ERR_GEOMETRY);
  d88_record at;
  EXPECT(d88_error_sector(image.get(), &at) == 1 && at.track == 21 &&
         at.c == 10 && at.h == 1 && at.r == 7);
}

void BuiltAndPatched() {
  d88::Image image = d88::Image::New();
  EXPECT(image.AddDisk("PC98", 0x20, false) == 0);
  // Track 0 has 128-byte sectors and tracks 1 to 153 have 256-byte ones; track 153 is cylinder 76,
  // head 1.
  const d88_track_format first = {26, 0, 128, 0x40, 0xE5, 1, 0, 1};
  const d88_track_format rest = {26, 1, 256, 0x00, 0xE5, 2, 1, 1};
  EXPECT(image.FormatTrack(0, 0, first) && image.FormatTracks(0, 1, 153, rest));
  EXPECT(image.TrackRecords(0, 0).size() == 26 &&
         image.TrackRecords(0, 153)[0].c == 76);
  // Interleave 2 with skew 1: sector 1 at position 1 on track 1.
  EXPECT(image.TrackRecords(0, 1)[1].r == 1);
  const d88_record ipl = image.TrackRecords(0, 0)[0];
  // Unlike WriteSector, this patches the start of the record and keeps its length: 3 bytes change
  // and the other 125 stay 0xE5.
  EXPECT(image.WriteRecord(ipl, Bytes(3, 0x90)));
  Bytes want(128, 0xE5);
  want[0] = want[1] = want[2] = 0x90;
  EXPECT(image.ReadRecord(ipl) == want);
  // The record holds 128 bytes and cannot grow this way, so 129 are refused.
  EXPECT(!image.WriteRecord(ipl, Bytes(129, 0)) &&
         image.Error() == D88_ERR_ARGUMENT);
  // 512 bytes are two sectors: the run starts at sector 26, the last of track 1, and goes on with
  // sector 1 of track 2, cylinder 1, head 0.
  EXPECT(image.WriteSectors(0, 1, 0, 1, 26, 1, 1, 26, Bytes(512, 'x')));
  Bytes second(256);
  EXPECT(d88_read_sector(image.get(), 0, 2, 1, 0, 1, 1, &second[0], 256) ==
             256 &&
         second == Bytes(256, 'x'));
  const uint8_t reserved[D88_RECORD_RESERVED_SIZE] = {1, 2, 3, 4, 5};
  EXPECT(image.SetRecordReserved(ipl, reserved));
  // The five reserved bytes sit at 9 to 13 of the 16-byte header; the length follows at 14 and 15,
  // low byte first, so 128 reads as 128, 0.
  const Bytes header = image.RecordHeader(ipl);
  EXPECT(header.size() == 16 && header[9] == 1 && header[13] == 5 &&
         header[15] == 0 && header[14] == 128);
  // A record names its own disk, and this image has no disk 1, so there is no header to return.
  d88_record none = ipl;
  none.disk = 1;
  EXPECT(image.RecordHeader(none).empty());
}

// A FAT12 disk of 1.44 MB laid out here: its parameter block, the FAT's
// media byte, one file of 3 bytes in cluster 2; and a blank disk of none.
void FileSystems() {
  Bytes raw(1474560, 0);
  const uint8_t block[] = {0xEB, 0x3C, 0x90, 'D',  '8',  '8',  'T',
                           'E',  'S',  'T',  ' ',  0x00, 0x02, 1,
                           1,    0,    2,    0xE0, 0,    0x40, 0x0B,
                           0xF0, 9,    0,    18,   0,    2,    0};
  // The offsets below have to agree with this block: the FAT in sector 1, its second copy in
  // sector 10, the root directory in sector 19 and cluster 2 in sector 33.
  std::memcpy(&raw[0], block, sizeof block);
  const uint8_t fat[] = {0xF0, 0xFF, 0xFF, 0xFF, 0x0F};
  std::memcpy(&raw[512], fat, sizeof fat);
  std::memcpy(&raw[512 * 10], fat, sizeof fat);
  const char entry[] = "HELLO   TXT";
  // A directory name is 8 plus 3 characters padded with spaces, without a dot; copying 11 bytes
  // leaves out the terminating null.
  std::memcpy(&raw[512 * 19], entry, 11);
  // Offset 0x1A holds the file's first cluster and 0x1C its size, low byte first; the higher bytes
  // are already zero.
  raw[512 * 19 + 0x1A] = 2;
  raw[512 * 19 + 0x1C] = 3;
  std::memcpy(&raw[512 * 33], "hi\n", 3);
  d88::Image image = d88::Image::New();
  EXPECT(image.AddRawDisk(raw, "FAT") == 0);
  EXPECT(image.AddRawDisk(Bytes(1474560, 0), "BLANK") == 1);
  d88::FileSystem fs = d88::FileSystem::Open(image, 0);
  EXPECT(fs && fs.Kind() == D88_FS_FAT12);
  const std::vector<d88_fs_entry> entries = fs.Entries();
  EXPECT(entries.size() == 1 && std::strcmp(entries[0].name, "HELLO") == 0 &&
         entries[0].size == 3 && entries[0].state == D88_FS_COMPLETE);
  // The name matches regardless of case, and the index found is what Read takes.
  const int found = fs.Find("hello.txt");
  EXPECT(found == 0 && fs.Read(found) == Bytes({'h', 'i', '\n'}));
  // Errors of the file system are read from the image it was opened on.
  EXPECT(fs.Find("NONE") == -1 && image.Error() == D88_ERR_NO_FILE);
  EXPECT(fs.Check().empty());
  // Moving hands the file system over and leaves `fs` empty, so it tests false.
  d88::FileSystem moved = std::move(fs);
  EXPECT(moved && !fs);
  EXPECT(!d88::FileSystem::Open(image, 1) && image.Error() == D88_ERR_NO_FS);
}

// A default-constructed Image has no handle; its methods answer with their failure values, and
// Error gives D88_ERR_ARGUMENT.
void NoHandle() {
  d88::Image none;
  EXPECT(none.AddDisk(NULL, 0, false) == -1);
  EXPECT(!none.FormatDisk(0, 1, 1, 0, 0, 0));
  EXPECT(none.ToBytes().empty() && none.DiskRaw(0).empty());
  // Collect() holds a null pointer, so this call has to fail without handing over any bytes.
  EXPECT(!none.DiskContent(0, Collect()));
  EXPECT(!none.Save("unused.d88") && none.Error() == D88_ERR_ARGUMENT);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: d88_hpp_test SCRATCH_FILE\n");
    return 2;
  }
  MadeEditedAndSaved(argv[1]);
  RawImages();
  BuiltAndPatched();
  FileSystems();
  NoHandle();
  if (failures) std::fprintf(stderr, "%d failed\n", failures);
  // The count itself is not returned, since where exit statuses keep 8 bits, 256 failures would
  // read as success.
  return failures ? 1 : 0;
}
