// d88 check: d88_check's findings, one a line, or as JSON.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "d88cmd/commands.h"
#include "d88cmd/image_files.h"
#include "d88cmd/report.h"
#include "d88cmd/text_forms.h"

namespace d88cmd {

namespace {

// "disk 1, track 3, record 2: " as users count disks and records (from 1);
// tracks by their number in the table. Parts that are -1 are left out;
// "file" where all are.
std::string Place(const d88_finding& finding) {
  std::string place;
  if (finding.disk >= 0) place += "disk " + std::to_string(finding.disk + 1);
  if (finding.track >= 0) place += ", track " + std::to_string(finding.track);
  if (finding.record >= 0)
    place += ", record " + std::to_string(finding.record + 1);
  return place.empty() ? "file" : place;
}

}  // namespace

int RunCheck(const Invocation& invocation) {
  const char* path = invocation.operands[0];
  ImageHandle image = OpenImage(path);
  if (!image) return StatusFailed;
  // Counted, then listed; a read that fails in either is the only news,
  // never findings that were not found.
  const int count = d88_check(image.get(), nullptr, 0);
  std::vector<d88_finding> findings(static_cast<size_t>(count > 0 ? count : 0));
  if (d88_error(image.get()) == D88_OK && count > 0) {
    const int listed = d88_check(image.get(), findings.data(), count);
    findings.resize(
        static_cast<size_t>(listed >= 0 && listed < count ? listed : count));
  }
  if (d88_error(image.get()) != D88_OK) {
    Complain(path, "cannot check it: %s", ErrorText(image.get()));
    return StatusFailed;
  }
  const int read = ReadStatus(image.get(), path);
  if (read != StatusOk) return read;
  if (invocation.json) std::printf("{\"findings\": [");
  for (size_t i = 0; i < findings.size(); ++i) {
    const d88_finding& f = findings[i];
    const char* text = d88_finding_text(f.kind);
    if (invocation.json) {
      std::printf(
          "%s{\"kind\": %d, \"text\": %s, \"disk\": %d, \"track\": "
          "%d, \"record\": %d, \"offset\": %" PRIu64 ", \"value\": %" PRIu32
          "}",
          i == 0 ? "" : ", ", f.kind, JsonString(text).c_str(), f.disk, f.track,
          f.record, f.offset, f.value);
    } else {
      std::printf("%s: %s at %" PRIu64 ": %s (value %" PRIu32 ")\n", path,
                  Place(f).c_str(), f.offset, text, f.value);
    }
  }
  if (invocation.json) std::printf("]}\n");
  const bool more = TellMoreDisks(image.get(), path, "are not checked");
  return findings.empty() && !more ? StatusOk : StatusFound;
}

}  // namespace d88cmd
