// The files of every kind written byte for byte: runs across tracks,
// sectors in any order, later disks replacing earlier files, broken runs,
// missing first sectors and outputs that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>

#include "tool_fixture.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

std::vector<std::string> ProgressLines(Kind kind) {
  std::vector<std::string> lines;
  for (const CatalogueFile& file : CatalogueOf(kind))
    lines.push_back(ProgressLine(file.name));
  return lines;
}

class ExtractionTest : public ToolTest {
 protected:
  // Every file of `kind` in the working directory holds what `disk` stores.
  void ExpectFilesOf(Kind kind, const Disk& disk) {
    for (const CatalogueFile& file : CatalogueOf(kind)) {
      SCOPED_TRACE(file.name);
      const Bytes expected = ExpectedFile(disk, file);
      ASSERT_EQ(expected.size(), static_cast<size_t>(file.size));
      EXPECT_EQ(Output(file.name), expected);
    }
  }
};

// Every known disk is reported in image order, unknown ones are passed
// over, and each known one yields its files.
TEST_F(ExtractionTest, WritesEveryFileOfEveryKind) {
  image.AddDisk(StandardDisk(Kind::Unknown, 1));
  image.AddDisk(StandardDisk(Kind::Campaign, 2));
  image.AddDisk(StandardDisk(Kind::Unknown, 3));
  image.AddDisk(StandardDisk(Kind::System, 4));
  image.AddDisk(StandardDisk(Kind::Scenario, 5));
  const RunResult run = Run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            CampaignDiskMessage + SystemDiskMessage + ScenarioDiskMessage);
  std::vector<std::string> lines;
  for (Kind kind : {Kind::Campaign, Kind::System, Kind::Scenario})
    for (const std::string& line : ProgressLines(kind)) lines.push_back(line);
  EXPECT_EQ(run.out, Lines(lines));

  ExpectFilesOf(Kind::Campaign, image.disk(1));
  ExpectFilesOf(Kind::System, image.disk(3));
  ExpectFilesOf(Kind::Scenario, image.disk(4));
  EXPECT_EQ(work.List().size(), 24u);  // nothing else, no temporary file
}

// A log that takes both streams, as `> log 2>&1` makes it, shows the run
// in its order: each disk's recognition before its progress lines.
TEST_F(ExtractionTest, CombinedLogKeepsTheRunsOrder) {
  image.AddDisk(StandardDisk(Kind::System, 1));
  image.AddDisk(StandardDisk(Kind::Scenario, 2));
  image.AddDisk(StandardDisk(Kind::Campaign, 3));
  RunOptions options;
  options.combinedLog = true;
  const RunResult run = Run(image.Build(), options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            SystemDiskMessage + Lines(ProgressLines(Kind::System)) +
                ScenarioDiskMessage + Lines(ProgressLines(Kind::Scenario)) +
                CampaignDiskMessage + Lines(ProgressLines(Kind::Campaign)));
}

// MUS002 crosses from track 25 to 26; MUS005 is the last sector of track 52.
TEST_F(ExtractionTest, RunsAcrossTracksAndFromTheLastSector) {
  Disk& disk = image.AddDisk(StandardDisk(Kind::System));
  ASSERT_TRUE(Run().status == 0);
  const Bytes mus002 = Output("MUS002");
  Bytes expected(disk.Find(25, 13)->data.begin() + 4,
                 disk.Find(25, 13)->data.end());
  for (int r : {14, 15, 16})
    expected.insert(expected.end(), disk.Find(25, r)->data.begin(),
                    disk.Find(25, r)->data.end());
  for (int r : {1, 2})
    expected.insert(expected.end(), disk.Find(26, r)->data.begin(),
                    disk.Find(26, r)->data.end());
  EXPECT_EQ(mus002, expected);
  EXPECT_EQ(Output("MUS005"), Bytes(disk.Find(52, 16)->data.begin() + 4,
                                    disk.Find(52, 16)->data.end()));
}

TEST_F(ExtractionTest, FindsSectorsInAnyOrderAmongDecoys) {
  Disk& disk = image.AddDisk(StandardDisk(Kind::Scenario));
  for (auto& [track, records] : disk.tracks) {
    std::reverse(records.begin(), records.end());
    std::rotate(records.begin(), records.begin() + 5, records.end());
    SectorRecord decoy = records.front();
    decoy.n = 2;  // same C, H and R: another sector
    decoy.data.assign(512, 0xEE);
    records.insert(records.begin(), decoy);
    decoy.n = 1;
    decoy.h ^= 1;  // the other head's ID
    decoy.data.assign(256, 0xDD);
    records.insert(records.begin() + 3, decoy);
  }
  // A sector longer than 256 bytes inside MUS105's run gives its first 256.
  disk.Find(72, 3)->data.resize(300, 0x99);
  const RunResult run = Run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, ScenarioDiskMessage);
  ExpectFilesOf(Kind::Scenario, disk);
}

TEST_F(ExtractionTest, LaterDiskAndLaterRunReplaceTheFiles) {
  image.AddDisk(StandardDisk(Kind::Campaign, 1));
  image.AddDisk(StandardDisk(Kind::Campaign, 2));
  RunResult run = Run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, CampaignDiskMessage + CampaignDiskMessage);
  ExpectFilesOf(Kind::Campaign, image.disk(1));

  ImageBuilder again;
  const Disk& third = again.AddDisk(StandardDisk(Kind::Campaign, 3));
  run = Run(again.Build());
  EXPECT_EQ(run.status, 0);
  ExpectFilesOf(Kind::Campaign, third);
  EXPECT_EQ(work.List().size(), 8u);
}

TEST_F(ExtractionTest, BrokenRunKeepsOnlyTheBytesRead) {
  // A long file first, so that the transfer buffer holds stale bytes where
  // the broken file's missing part would be.
  image.AddDisk(StandardDisk(Kind::Campaign))
      .RemoveSector(72, 5);  // MUS205 breaks after four sectors
  // A clean disk behind it does not make the run a success.
  image.AddDisk(StandardDisk(Kind::System, 2));
  const Disk& disk = image.disk(0);
  const RunResult run = Run();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, CampaignDiskMessage +
                         FileIncompleteMessage("MUS205", 4 * 256 - 4, 3068) +
                         SystemDiskMessage);
  std::vector<std::string> lines = ProgressLines(Kind::Campaign);
  for (const std::string& line : ProgressLines(Kind::System))
    lines.push_back(line);
  EXPECT_EQ(run.out, Lines(lines));
  const Bytes expected = disk.RunBytes(72, 1, 4 * 256);
  EXPECT_EQ(Output("MUS205"), Bytes(expected.begin() + 4, expected.end()));
  for (const CatalogueFile& file : CatalogueOf(Kind::Campaign))
    if (file.name != "MUS205") {
      EXPECT_EQ(Output(file.name), ExpectedFile(disk, file));
    }
}

TEST_F(ExtractionTest, MissingFirstSectorMakesNoFile) {
  Disk& disk = image.AddDisk(StandardDisk(Kind::System));
  disk.RemoveSector(7, 1);    // DRIVER
  disk.RemoveSector(44, 13);  // MUS003
  const RunResult run = Run();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, SystemDiskMessage + FileMissingMessage("DRIVER") +
                         FileMissingMessage("MUS003"));
  EXPECT_EQ(run.out, Lines({ProgressLine("MUS000"), ProgressLine("MUS001"),
                            ProgressLine("MUS002"), ProgressLine("MUS004"),
                            ProgressLine("MUS005")}));
  EXPECT_FALSE(fs::exists(work / "DRIVER"));
  EXPECT_FALSE(fs::exists(work / "MUS003"));
  EXPECT_EQ(work.List().size(), 5u);
}

TEST_F(ExtractionTest, UncreatableOutputIsReportedAndTheRestWritten) {
  image.AddDisk(StandardDisk(Kind::Scenario));
  // A clean disk behind it does not make the run a success.
  image.AddDisk(StandardDisk(Kind::Campaign, 2));
  fs::create_directory(work / "MUS101");
  const RunResult run = Run();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, ScenarioDiskMessage + WriteFailedMessage("MUS101") +
                         CampaignDiskMessage);
  std::vector<std::string> lines = ProgressLines(Kind::Scenario);
  for (const std::string& line : ProgressLines(Kind::Campaign))
    lines.push_back(line);
  EXPECT_EQ(run.out, Lines(lines));
  EXPECT_TRUE(fs::is_directory(work / "MUS101"));
  for (const CatalogueFile& file : CatalogueOf(Kind::Scenario))
    if (file.name != "MUS101") {
      EXPECT_EQ(Output(file.name), ExpectedFile(image.disk(0), file));
    }
  EXPECT_EQ(work.List().size(), 9u + 8u);  // no temporary file left
}

#ifndef _WIN32
// A write that fails part way leaves the complete file of an earlier run.
TEST_F(ExtractionTest, FailedWriteKeepsTheEarlierFile) {
  image.AddDisk(StandardDisk(Kind::System, 1));
  ASSERT_EQ(Run().status, 0);
  ImageBuilder again;
  const Disk& second = again.AddDisk(StandardDisk(Kind::System, 2));
  // DRIVER (2044 bytes) cannot be written in full; the others fit.
  RunOptions limited;
  limited.fileSizeLimit = 2000;
  const RunResult run = Run(again.Build(), limited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, SystemDiskMessage + WriteFailedMessage("DRIVER"));
  EXPECT_EQ(Output("DRIVER"),
            ExpectedFile(image.disk(0), CatalogueOf(Kind::System)[0]));
  for (const CatalogueFile& file : CatalogueOf(Kind::System))
    if (file.name != "DRIVER") {
      EXPECT_EQ(Output(file.name), ExpectedFile(second, file));
    }
  EXPECT_EQ(work.List().size(), 7u);
}
#endif

}  // namespace
}  // namespace d88test
