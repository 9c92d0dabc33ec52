// d88 convert: a raw image (sectors back to back) to a one-disk D88, or a
// one-disk D88 to a raw image, as OUT's extension asks.
#include <cinttypes>
#include <cstring>
#include <string>
#include <vector>

#include "d88cmd/commands.h"
#include "d88cmd/image_files.h"
#include "d88cmd/report.h"

namespace d88cmd {

namespace {

// The largest raw image libd88 knows is 1,474,560 bytes (2HD, 18 sectors
// of 512); a file past 1.5 MiB is no raw image and is not read in.
constexpr size_t RawLimit = 1536 * 1024;

bool IsOneOf(const std::string& extension, const char* const* list) {
  for (; *list != nullptr; ++list)
    if (extension == *list) return true;
  return false;
}

const char* const D88Extensions[] = {".d88", ".d77", nullptr};
const char* const RawExtensions[] = {".2d",  ".2dd", ".2hd",
                                     ".hdm", ".img", nullptr};

// `count` with a comma between each three digits: 1,228,800.
std::string Grouped(uint64_t count) {
  std::string digits = std::to_string(count);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// The sizes libd88 takes as raw images (d88.h's table).
const uint64_t RawSizes[] = {327680, 655360, 737280, 1228800, 1261568, 1474560};

int RawToD88(const char* in, const char* out) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(in, RawLimit, &bytes)) return StatusFailed;
  ImageHandle image = NewImage(out);
  if (!image) return StatusFailed;
  if (d88_add_raw_disk(image.get(), bytes.data(), bytes.size(), nullptr) < 0) {
    if (d88_error(image.get()) == D88_ERR_ARGUMENT) {
      std::string sizes;
      for (const uint64_t size : RawSizes)
        sizes += (sizes.empty() ? "" : ", ") + Grouped(size);
      Complain(in, "not a raw image: %s bytes is no raw size; the sizes are %s",
               Grouped(bytes.size()).c_str(), sizes.c_str());
    } else
      Complain(in, "cannot convert: %s", ErrorText(image.get()));
    return StatusFailed;
  }
  return SaveImage(image.get(), out) ? StatusOk : StatusFailed;
}

// What keeps the record at `sector` (as d88_error_sector names it) from a
// raw layout: a failed read, a second copy, another size, or a place
// outside the layout.
const char* WhyNotRaw(d88_image* image, const d88_record& sector) {
  if (sector.index < 0) return "is missing";
  std::vector<d88_record> records(256);
  const int count =
      d88_track_records(image, sector.disk, sector.track, records.data(),
                        static_cast<int>(records.size()));
  if (sector.index >= count || sector.index >= 256)
    return "does not fit the layout";
  const d88_record& record = records[static_cast<size_t>(sector.index)];
  if (record.status != 0x00 && record.status != 0x10)
    return "holds a failed read";
  for (int i = 0; i < sector.index; ++i)
    if (records[static_cast<size_t>(i)].r == record.r) return "is held twice";
  if (records[0].n != record.n || record.length != (128u << record.n) ||
      record.length != records[0].length)
    return "holds another size";
  return "lies outside the layout's tracks or sector numbers";
}

// Says which sector keeps disk 1 of `in` from a raw layout.
void ComplainGeometry(d88_image* image, const char* in) {
  d88_record sector;
  if (!d88_error_sector(image, &sector)) {
    Complain(in, "the disk does not fit a raw image's layout");
    return;
  }
  const char* why = WhyNotRaw(image, sector);
  Complain(in,
           "the disk does not fit a raw image's layout: track %d, sector C %u "
           "H %u R %u N %u %s",
           sector.track, sector.c, sector.h, sector.r, sector.n, why);
}

int D88ToRaw(const char* in, const char* out) {
  ImageHandle image = OpenImage(in);
  if (!image) return StatusFailed;
  if (TellMoreDisks(image.get(), in, "would be dropped: not converted"))
    return StatusFailed;
  const int disks = d88_disk_count(image.get());
  if (disks != 1) {
    Complain(in, "holds %d disks: a raw image takes one", disks);
    return StatusFailed;
  }
  std::vector<uint8_t> bytes(d88_disk_raw(image.get(), 0, nullptr, 0));
  if (!bytes.empty() &&
      d88_disk_raw(image.get(), 0, bytes.data(), bytes.size()) != bytes.size())
    bytes.clear();
  if (bytes.empty()) {
    if (d88_error(image.get()) == D88_ERR_GEOMETRY)
      ComplainGeometry(image.get(), in);
    else
      Complain(in, "cannot convert: %s", ErrorText(image.get()));
    ReadStatus(image.get(), in);  // a failed read behind it is said too
    return StatusFailed;
  }
  if (ReadStatus(image.get(), in) != StatusOk) return StatusFailed;
  if (IsStandardStream(out))
    return WriteStandardOutput(bytes) ? StatusOk : StatusFailed;
  return WriteReplacing(out, bytes) ? StatusOk : StatusFailed;
}

}  // namespace

int RunConvert(const Invocation& invocation) {
  const char* in = invocation.operands[0];
  const char* out = invocation.operands[1];
  const std::string extension = ExtensionOf(out);
  if (IsOneOf(extension, D88Extensions)) return RawToD88(in, out);
  // Standard output takes the raw image: the one disk's sectors.
  if (IsOneOf(extension, RawExtensions) || IsStandardStream(out))
    return D88ToRaw(in, out);
  return UsageError(
      "convert: %s: the extension says neither D88 (.d88 .d77) nor raw "
      "(.2d .2dd .2hd .hdm .img)",
      out);
}

}  // namespace d88cmd
