// libFuzzer target: runs the whole tool in this process on any bytes, given
// as its one argument (a plain image and an archive alike), in a scratch
// working directory, and checks the run's promises:
// - only catalogued names are written, and no temporary file stays;
// - the status is 1 exactly when a message other than the three
//   recognition messages went out;
// - every file holds the reader's bytes for its run on the image (for an
//   archive, on the member it came from, the last to hold it), complete or
//   as far as they could be read.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "archives/archive_images.h"
#include "archives/archive_kind.h"
#include "d88/d88_image.h"
#include "platform/memory_source.h"
#include "tool/catalogue.h"
#include "tool/command_line.h"
#include "tool/disk_walk.h"
#include "tool/messages.h"
#include "tool/tool_state.h"

namespace fs = std::filesystem;
using namespace tool;

namespace {

void Check(bool promise) {
  if (!promise) __builtin_trap();
}

// One scratch folder per process, so that parallel jobs share nothing:
// made for each input and removed behind it, so that none is left when
// the fuzzer ends (libFuzzer ends without the exit handlers); a crash
// leaves its input's.
const fs::path& Scratch() {
  static const fs::path path =
      fs::temp_directory_path() / ("d88tool_fuzz-" + std::to_string(getpid()));
  return path;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the tool on `image` in the working folder with both standard
// streams going to files; returns its status.
int RunCaptured(const fs::path& image, std::string* out, std::string* err) {
  const std::string outPath = (Scratch() / "stdout").string();
  const std::string errPath = (Scratch() / "stderr").string();
  std::fflush(stdout);
  const int savedOut = dup(1), savedErr = dup(2);
  const int outFile = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int errFile = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Check(savedOut >= 0 && savedErr >= 0 && outFile >= 0 && errFile >= 0);
  dup2(outFile, 1);
  dup2(errFile, 2);
  const fs::path before = fs::current_path();
  fs::current_path(Scratch() / "work");
  const std::string path = image.string();
  const char* argv[] = {"d88extract", path.c_str(), nullptr};
  const int status = ::RunTool(2, argv, "d88extract");
  fs::current_path(before);
  std::fflush(stdout);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  for (const int fd : {savedOut, savedErr, outFile, errFile}) close(fd);
  *out = Slurp(outPath);
  *err = Slurp(errPath);
  return status;
}

using Files = std::map<std::string, std::string>;

void ExpectTable(const FileEntry* table, const char* format, Files* files) {
  for (int32_t j = 0; table[j].size != 0; ++j) {
    char name[16];
    std::snprintf(name, sizeof name, format, static_cast<int>(j));
    const FileEntry& entry = table[j];
    const int32_t got =
        Image.ReadSectors(entry.track, entry.track >> 1, entry.track & 1,
                          entry.sector, 1, TransferBuffer, 4 + entry.size);
    // A run that reads nothing leaves an earlier file of the name.
    if (got > 0) {
      const char* bytes = reinterpret_cast<const char*>(TransferBuffer);
      (*files)[name] = got > 4 ? std::string(bytes + 4, got - 4) : "";
    }
  }
}

// What the tool must have written: the reader's bytes for every run of
// every recognised disk of `image`, a later disk's replacing an earlier's
// (in `files`, which may hold those of earlier images).
void ExpectFiles(platform::ByteSource& image, Files* expected) {
  Files& files = *expected;
  Image.Open(image);
  const FileEntry driver[] = {DriverFile, {0, 0, 0}};
  for (int32_t i = 0; i < Image.DiskCount(); ++i) {
    Image.SelectDisk(i);
    Image.SetSectorRange(FirstSector, LastSector);
    DiskKind kind;
    if (Image.ReadSectors(IdTrack, IdCylinder, IdHead, IdSector, IdSizeCode,
                          TransferBuffer, IdSectorSize) != IdSectorSize ||
        !RecognizeDisk(TransferBuffer, &kind))
      continue;
    if (kind == DiskKind::System) {
      ExpectTable(driver, DriverName, &files);
      ExpectTable(SystemFileTable, SystemNameFormat, &files);
    } else {
      ExpectTable(
          kind == DiskKind::Scenario ? ScenarioFileTable : CampaignFileTable,
          kind == DiskKind::Scenario ? ScenarioNameFormat : CampaignNameFormat,
          &files);
    }
  }
  Image.Open(nullptr);
}

bool IsRecognition(const std::string& line) {
  for (const char* message :
       {SystemDiskMessage, ScenarioDiskMessage, CampaignDiskMessage})
    if (line == message) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fs::create_directories(Scratch() / "work");
  const fs::path image = Scratch() / "input";
  {
    std::ofstream write(image, std::ios::binary);
    write.write(reinterpret_cast<const char*>(data), size);
    if (!write) {
      fs::remove_all(Scratch());
      return 0;
    }
  }
  std::string out, err;
  const int status = RunCaptured(image, &out, &err);

  // Only the three recognition messages go out on a run that ends with 0.
  bool failureReported = false;
  for (size_t start = 0; start < err.size();) {
    const size_t end = err.find('\n', start);
    Check(end != std::string::npos);
    failureReported =
        !IsRecognition(err.substr(start, end + 1 - start)) || failureReported;
    start = end + 1;
  }
  Check(status == (failureReported ? 1 : 0));

  // The files, against the reader on each image the tool walked.
  uint8_t head[archives::SignatureSize];
  platform::MemorySource input(data, size);
  const archives::ArchiveKind kind =
      archives::ArchiveKindOf(head, input.ReadAt(0, head, sizeof head));
  Files expected;
  if (kind == archives::ArchiveKind::None) {
    ExpectFiles(input, &expected);
  } else {
    archives::ArchiveImages images;
    const archives::ArchiveResult result =
        archives::ReadArchiveImages(input, kind, &images);
    if (result == archives::ArchiveResult::Complete ||
        result == archives::ArchiveResult::UpToFailure) {
      for (int32_t i = 0; i < images.count; ++i) {
        platform::MemorySource member(images.Data(i), images.Size(i));
        ExpectFiles(member, &expected);
      }
    }
    archives::ReleaseArchiveImages();
  }
  const fs::path work = Scratch() / "work";
  size_t written = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    const auto found = expected.find(name);
    Check(found != expected.end());
    Check(Slurp(entry.path()) == found->second);
    ++written;
  }
  Check(written == expected.size());
  fs::remove_all(Scratch());
  return 0;
}
