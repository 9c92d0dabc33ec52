// Images cut anywhere and tracks that never end: the tool fails only in
// the ways it documents.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tool_fixture.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct KnownFile {
  Bytes complete;  // what the file holds when its run is read in full
  int size;
};

// Cuts an image holding all three kinds at every record boundary and at
// points inside headers and data. Whatever the cut, the tool fails only in
// its documented ways: every line on standard error is one of its
// messages, every file it leaves is complete or named as incomplete with
// exactly the bytes it reports, a cut that costs anything is reported, and
// no temporary file stays behind.
TEST(RobustnessTest, TruncatedImagesFailOnlyInDocumentedWays) {
  if (!CanStartProcesses()) GTEST_SKIP() << "starts the tool as a process";
  ImageBuilder image;
  image.AddDisk(CatalogueDisk(Kind::System, 1));
  image.AddDisk(CatalogueDisk(Kind::Scenario, 2));
  image.AddDisk(CatalogueDisk(Kind::Campaign, 3));
  std::vector<DiskLayout> layout;
  const Bytes full = image.Build(&layout);

  std::map<std::string, KnownFile> known;
  const Kind kinds[] = {Kind::System, Kind::Scenario, Kind::Campaign};
  for (size_t d = 0; d < 3; ++d) {
    for (const CatalogueFile& file : CatalogueOf(kinds[d]))
      known[file.name] = {ExpectedFile(image.disk(d), file), file.size};
  }
  const std::set<std::string> recognition = {
      SystemDiskMessage, ScenarioDiskMessage, CampaignDiskMessage};

#ifdef _WIN32
  // Every process start costs much more under emulation; the reading is the
  // same on every platform, so a sample of the cuts serves there.
  constexpr size_t Every = 8;
#else
  constexpr size_t Every = 1;
#endif
  std::set<size_t> cuts = {0, full.size()};
  size_t n = 0;
  for (const DiskLayout& disk : layout) {
    cuts.insert({disk.start + 1, disk.start + 687});
    for (const auto& [track, starts] : disk.records) {
      for (size_t start : starts) {
        if (n % Every == 0) cuts.insert(start);
        if (n % (5 * Every) == 0) cuts.insert({start + 8, start + 16 + 100});
        ++n;
      }
    }
  }

  TempDir images;
  const fs::path path = images / "cut.d88";
  for (size_t length : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    Bytes cut = full;
    ShrinkSize(cut, length);
    ASSERT_TRUE(WriteFile(path, cut));
    TempDir work;
    const RunResult run = RunToolIn(work.path(), {path});
    ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status;

    bool fault = false;
    bool reportedCut = false;
    size_t recognised = 0;
    std::map<std::string, int> incomplete;
    std::set<std::string> missing;
    size_t begin = 0;
    while (begin < run.err.size()) {
      const size_t end = run.err.find('\n', begin);
      ASSERT_NE(end, std::string::npos);
      const std::string line = run.err.substr(begin, end + 1 - begin);
      begin = end + 1;
      if (recognition.count(line) != 0) {
        ++recognised;
        continue;
      }
      if (line == ImageReadFailedMessage) {
        reportedCut = fault = true;
        continue;
      }
      const std::string name = line.substr(0, line.find(' '));
      ASSERT_EQ(known.count(name), 1u) << line;
      fault = true;
      if (line == FileMissingMessage(name)) {
        missing.insert(name);
        continue;
      }
      bool matched = false;
      for (int read = 252; read < known[name].size && !matched; read += 256) {
        if (line == FileIncompleteMessage(name, read, known[name].size)) {
          incomplete[name] = read;
          matched = true;
        }
      }
      ASSERT_TRUE(matched) << line;
    }
    EXPECT_EQ(run.status, fault ? 1 : 0);
    // The cut is reported exactly when it cost a file or a disk whose header
    // is whole.
    size_t wholeHeaders = 0;
    for (const DiskLayout& disk : layout)
      if (disk.start + HeaderSize <= length) ++wholeHeaders;
    const bool lost =
        !missing.empty() || !incomplete.empty() || recognised < wholeHeaders;
    EXPECT_EQ(reportedCut, lost);

    for (const std::string& name : work.List()) {
      ASSERT_EQ(known.count(name), 1u) << name;
      EXPECT_EQ(missing.count(name), 0u) << name;
      const Bytes& complete = known[name].complete;
      const auto reported = incomplete.find(name);
      const size_t expected = reported == incomplete.end()
                                  ? complete.size()
                                  : static_cast<size_t>(reported->second);
      const auto bytes = ReadFile(work / name);
      ASSERT_TRUE(bytes.has_value());
      EXPECT_EQ(*bytes, Bytes(complete.begin(), complete.begin() + expected))
          << name;
    }
  }
}

// A disk whose identification track never ends its walk is passed over.
TEST(RobustnessTest, EndlessIdentificationTrackIsPassedOver) {
  if (!CanStartProcesses()) GTEST_SKIP() << "starts the tool as a process";
  ImageBuilder image;
  Disk& disk = image.AddDisk(Disk());
  for (int i = 0; i < 65535; ++i) {
    SectorRecord record;
    record.c = 37;
    record.h = 1;
    record.r = 2;
    record.sectorCount = 0xFFFF;
    disk.tracks[75].push_back(record);
  }
  TempDir images, work;
  const fs::path path = images / "endless.d88";
  ASSERT_TRUE(WriteFile(path, image.Build()));
  const RunResult run = RunToolIn(work.path(), {path});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace d88test
