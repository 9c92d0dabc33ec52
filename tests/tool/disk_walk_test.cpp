// The command line and the walk over the disks: the argument count, the
// options, an image that cannot be opened, cut or odd images, the limit of
// 64 disks and the order in which the signatures decide.
#include <gtest/gtest.h>

#include <algorithm>

#include "tool_fixture.h"

namespace d88test {
namespace {

using DiskWalkTest = ToolTest;

TEST_F(DiskWalkTest, WrongArgumentCountPrintsUsage) {
  const std::vector<std::vector<std::filesystem::path>> argLists = {
      {}, {"a.d88", "b.d88"}, {"a.d88", "b.d88", "c.d88"}};
  RunOptions renamed;
  renamed.argv0 = "my-extract";
  for (const auto& args : argLists) {
    SCOPED_TRACE(args.size());
    const RunResult run = RunToolIn(work.path(), args, renamed);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Usage: my-extract [d88file]\n");
    EXPECT_EQ(run.out, "");
  }
}

// --help and --version, exactly as the one argument, answer on standard
// output with status 0; with anything beside them they are arguments like
// any other, and an image of either name is given as ./--help.
TEST_F(DiskWalkTest, HelpAndVersionAreTheOnlyOptions) {
  RunOptions renamed;
  renamed.argv0 = "my-extract";
  const RunResult help = RunToolIn(work.path(), {"--help"}, renamed);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: my-extract [d88file]\n", 0), 0u);
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  // Plain ASCII, every line ended.
  EXPECT_TRUE(std::all_of(help.out.begin(), help.out.end(), [](char c) {
    return c == '\n' || (c >= 0x20 && c < 0x7F);
  }));
  EXPECT_EQ(help.out.back(), '\n');

  const RunResult version = RunToolIn(work.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out.rfind("d88extract " D88EXTRACT_VERSION "\n", 0), 0u);
  EXPECT_NE(version.out.find("MIT License"), std::string::npos);

  const RunResult two = RunToolIn(work.path(), {"--help", "--version"});
  EXPECT_EQ(two.status, 1);
  EXPECT_EQ(two.err, "Usage: d88extract [d88file]\n");
  EXPECT_EQ(two.out, "");
  for (const char* other : {"-h", "--HELP", "--help=1", "--"}) {
    SCOPED_TRACE(other);
    const RunResult run = RunToolIn(work.path(), {other});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, OpenFailedMessage);
  }
  EXPECT_EQ(work.List(), std::vector<std::string>());

  // An image named --help, in the working directory.
  image.AddDisk(CatalogueDisk(Kind::Scenario));
  ASSERT_TRUE(WriteFile(work / "--help", image.Build()));
  const RunResult file = RunToolIn(work.path(), {"./--help"});
  EXPECT_EQ(file.status, 0);
  EXPECT_EQ(file.err, ScenarioDiskMessage);
  EXPECT_EQ(work.List().size(), 10u);  // the image and its nine files
}

TEST_F(DiskWalkTest, MissingImageCannotBeOpened) {
  const RunResult run = RunToolIn(work.path(), {images / "missing.d88"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, OpenFailedMessage);
  EXPECT_EQ(run.out, "");
}

TEST_F(DiskWalkTest, ImageWithoutDisksIsQuietSuccess) {
  for (size_t length : {size_t{0}, size_t{100}, size_t{687}}) {
    SCOPED_TRACE(length);
    const RunResult run = Run(std::vector<uint8_t>(length, 0x41));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
  }
}

// A file that ends inside a disk whose header says it goes on is a cut
// download: where the walk needed the missing bytes, the run says so once
// and ends with status 1; where nothing needed was lost, it stays silent.
// The image is a system, a scenario and a third disk, cut or not.
TEST_F(DiskWalkTest, CutImageIsReportedWhereItLosesFiles) {
  enum Cut { Whole, InsideTrack75, InsideSector1, InsideTrack72, AtTrack76 };
  struct Case {
    const char* what;
    Kind third;
    bool withoutTrack75;   // the third disk's track 75 entry is 0
    bool withoutSector1;   // its identification sector is missing
    Cut cut;               // where the file ends in the third disk
    size_t trailing;       // bytes appended behind the last disk
    std::string thirdErr;  // messages after the first two disks'
    int status;
  };
  const Case cases[] = {
      {"the file ends before the third disk's identification track",
       Kind::Campaign, false, false, InsideTrack75, 0, ImageReadFailedMessage,
       1},
      {"the file ends inside the identification sector", Kind::Campaign, false,
       false, InsideSector1, 0, ImageReadFailedMessage, 1},
      // Silent: nothing that the run needs was lost.
      {"the cut disk has no identification track", Kind::Campaign, true, false,
       InsideTrack72, 0, "", 0},
      {"an identification sector missing from a whole track", Kind::Campaign,
       false, true, Whole, 0, "", 0},
      {"fewer than a header's bytes after the last disk", Kind::Campaign, false,
       false, Whole, 687, CampaignDiskMessage, 0},
      {"the size field runs past the end, every needed track is there",
       Kind::Campaign, false, false, AtTrack76, 0, CampaignDiskMessage, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuilder builder;
    builder.AddDisk(StandardDisk(Kind::System, 1));
    builder.AddDisk(StandardDisk(Kind::Scenario, 2));
    Disk& third = builder.AddDisk(StandardDisk(c.third, 3));
    if (c.withoutTrack75) third.tracks.erase(75);
    if (c.withoutSector1) third.RemoveSector(75, 1);
    std::vector<DiskLayout> layout;
    std::vector<uint8_t> bytes = builder.Build(&layout);
    const auto& records = layout[2].records;
    switch (c.cut) {
      case Whole:
        break;
      case InsideTrack75:
        ShrinkSize(bytes, records.at(74).back() + 100);
        break;
      case InsideSector1:
        ShrinkSize(bytes, records.at(75).front() + 16 + 100);
        break;
      case InsideTrack72:  // inside sector 4's data
        ShrinkSize(bytes, records.at(72)[3] + 16 + 100);
        break;
      case AtTrack76:
        ShrinkSize(bytes, records.at(76).front());
        break;
    }
    bytes.insert(bytes.end(), c.trailing, 0);
    for (const std::string& name : work.List())
      std::filesystem::remove(work / name);
    const RunResult run = Run(bytes);
    EXPECT_EQ(run.err, SystemDiskMessage + ScenarioDiskMessage + c.thirdErr);
    EXPECT_EQ(run.status, c.status);
  }
}

// Track-table entries that place a track where none can be. An offset
// that lands before the start of the file, inside the disk's own header or
// in the disk before finds nothing, and is no read failure: no sector of
// another disk or of a header is read as this disk's. An entry of 0 means no
// track, even when the disk's name looks like a sector record that a walk from
// the disk's start would find.
TEST_F(DiskWalkTest, TrackEntriesThatPlaceNoTrackFindNothing) {
  enum Entry {
    BeforeTheFile,
    FarBeforeTheFile,
    ZeroUnderARecordLikeName,
    IntoTheDiskBefore,
    IntoItsHeader
  };
  struct Case {
    const char* what;
    size_t disk;  // 0 the system disk, 1 the campaign disk
    int track;
    Entry entry;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {"the campaign disk's identification track, a byte before the file", 1,
       75, BeforeTheFile, SystemDiskMessage, 0},
      {"the campaign disk's identification track, 2 GiB before", 1, 75,
       FarBeforeTheFile, SystemDiskMessage, 0},
      {"DRIVER's track before the file", 0, 7, BeforeTheFile,
       SystemDiskMessage + FileMissingMessage("DRIVER") + CampaignDiskMessage,
       1},
      {"DRIVER's track 0 under a name like its first record", 0, 7,
       ZeroUnderARecordLikeName,
       SystemDiskMessage + FileMissingMessage("DRIVER") + CampaignDiskMessage,
       1},
      {"the campaign disk's identification track on the system disk's", 1, 75,
       IntoTheDiskBefore, SystemDiskMessage, 0},
      {"DRIVER's track inside the disk's header", 0, 7, IntoItsHeader,
       SystemDiskMessage + FileMissingMessage("DRIVER") + CampaignDiskMessage,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuilder builder;
    builder.AddDisk(StandardDisk(Kind::System, 1));
    builder.AddDisk(StandardDisk(Kind::Campaign, 2));
    std::vector<DiskLayout> layout;
    builder.Build(&layout);
    Disk& disk = builder.disk(c.disk);
    switch (c.entry) {
      case BeforeTheFile:
        disk.trackOffsetOverrides[c.track] =
            -static_cast<int32_t>(layout[c.disk].start) - 1;
        break;
      case FarBeforeTheFile:
        disk.trackOffsetOverrides[c.track] = INT32_MIN;
        break;
      case ZeroUnderARecordLikeName:
        // DRIVER's first sector (C 3, H 1, R 1, N 1), 16 records on the
        // track, 256 data bytes: the header of a sector record.
        disk.name = {3, 1, 1, 1, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01};
        disk.trackOffsetOverrides[c.track] = 0;
        break;
      case IntoTheDiskBefore:
        disk.trackOffsetOverrides[c.track] = static_cast<int32_t>(
            layout[0].records[c.track][0] - layout[c.disk].start);
        break;
      case IntoItsHeader:
        disk.trackOffsetOverrides[c.track] = 0x20;
        break;
    }
    for (const std::string& name : work.List())
      std::filesystem::remove(work / name);
    const RunResult run = Run(builder.Build());
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
  }
}

// A file that starts like an archive is never walked as an image, even
// when the rest of it is one: a build without archive support says that it
// reads none, and one with it finds the archive broken.
TEST_F(DiskWalkTest, ArchiveSignaturesAreNeverWalkedAsAnImage) {
  struct Case {
    std::string signature;
    std::string withArchives;  // the message of a build that reads them
  };
  const Case cases[] = {
      {std::string("PK\x03\x04", 4), ImageReadFailedMessage},
      // An end record, or a 7z header, whose fields are garbage: no member.
      {std::string("PK\x05\x06", 4), NoImageInArchiveMessage},
      {std::string("7z\xBC\xAF\x27\x1C", 6), NoImageInArchiveMessage},
      {std::string("\0\0-lh5-", 7), ImageReadFailedMessage},
      {std::string("\x1F\x8B\x08", 3), ImageReadFailedMessage},
      {std::string("BZh91AY&SY", 10), ImageReadFailedMessage},
      {std::string("\xFD"
                   "7zXZ\x00",
                   6),
       ImageReadFailedMessage},
  };
  image.AddDisk(StandardDisk(Kind::System, 1));
  image.AddDisk(StandardDisk(Kind::Scenario, 2));
  const std::vector<uint8_t> plain = image.Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    std::vector<uint8_t> bytes = plain;
    std::copy(c.signature.begin(), c.signature.end(), bytes.begin());
    const RunResult run = Run(bytes);
    EXPECT_EQ(run.status, 1);
#ifdef D88EXTRACT_HAVE_ARCHIVES
    EXPECT_EQ(run.err, c.withArchives);
#else
    EXPECT_EQ(run.err, NoArchiveSupportMessage);
#endif
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(work.List(), std::vector<std::string>());
  }
}

// At most 64 disks are taken from a file: the 64th is visited, and a 65th
// is not read but said to be there. A disk of size 0, whose header is found
// again and again, and zero bytes behind the last disk are no further
// disks.
TEST_F(DiskWalkTest, VisitsTheFirstSixtyFourDisksAndSaysWhenThereAreMore) {
  struct Case {
    const char* what;
    int unknown;  // disks without a known identification, first
    std::vector<Disk> last;
    size_t zeros;  // zero bytes behind the last disk
    int status;
    std::string err;
  };
  Disk sizeZero;
  sizeZero.AddStandardTrack(75);
  sizeZero.sizeField = 0;
  const Disk scenario = CatalogueDisk(Kind::Scenario);
  const Disk campaign = CatalogueDisk(Kind::Campaign);
  const Case cases[] = {
      {"64 disks", 63, {scenario}, 0, 0, ScenarioDiskMessage},
      {"65 disks",
       63,
       {scenario, campaign},
       0,
       1,
       ScenarioDiskMessage + TooManyDisksMessage},
      {"64 disks and zero bytes behind",
       63,
       {scenario},
       4096,
       0,
       ScenarioDiskMessage},
      {"63 disks and one of size 0",
       62,
       {scenario, sizeZero},
       0,
       0,
       ScenarioDiskMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuilder many;
    for (int d = 0; d < c.unknown; ++d) {
      Disk& disk = many.AddDisk(Disk());  // only an unknown identification
      disk.AddStandardTrack(75);
    }
    for (const Disk& disk : c.last) many.AddDisk(disk);
    std::vector<uint8_t> bytes = many.Build();
    bytes.resize(bytes.size() + c.zeros, 0);
    TempDir dir;
    ASSERT_TRUE(WriteFile(images / "many.d88", bytes));
    const RunResult run = RunToolIn(dir.path(), {images / "many.d88"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(dir.List().size(), 9u);  // the scenario disk's, no campaign's
  }
}

TEST_F(DiskWalkTest, SignaturesDecideByTheirLengthsInOrder) {
  struct Case {
    const char* what;
    std::string prefix;  // the identification sector's first bytes
    std::string expected;
  };
  const std::string scenario = FromHex(
      "81 40 83 56 83 69 83 8A 83 49 81 40 83 66 83 42 83 58 83 4E 81 40 82 "
      "75 82 6E 82 6B 82 50");
  const std::string campaign = FromHex(
      "83 4C 83 83 83 93 83 79 81 5B 83 93 81 40 83 66 83 42 83 58 83 4E 81 "
      "40 82 75 82 6E 82 6B 82 50");
  const Case cases[] = {
      {"system, whatever follows", FromHex("00 00 FC 06 00 00") + scenario,
       SystemDiskMessage},
      {"system signature cut by one byte", FromHex("00 00 FC 06 00 01"), ""},
      {"scenario", scenario + "\xFF\xFF", ScenarioDiskMessage},
      {"scenario with its last byte changed", scenario.substr(0, 29) + "\x51",
       ""},
      {"campaign", campaign, CampaignDiskMessage},
      {"campaign with its last byte changed", campaign.substr(0, 31) + "\x51",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuilder one;
    Disk& disk = one.AddDisk(StandardDisk(Kind::Unknown));
    std::copy(c.prefix.begin(), c.prefix.end(), disk.Find(75, 1)->data.begin());
    const RunResult run = Run(one.Build());
    EXPECT_EQ(run.err.substr(0, c.expected.size()), c.expected);
    if (c.expected.empty()) {
      EXPECT_EQ(run.err, "");
    }
  }
}

// The system disk leaves its signature in the transfer buffer; a later
// disk without an identification sector must not be taken for another.
TEST_F(DiskWalkTest, DiskWithoutIdentificationSectorIsPassedOver) {
  image.AddDisk(StandardDisk(Kind::System, 1));
  image.AddDisk(StandardDisk(Kind::System, 2)).RemoveSector(75, 1);
  image.AddDisk(StandardDisk(Kind::System, 3)).tracks.erase(75);
  Disk& shortId = image.AddDisk(StandardDisk(Kind::System, 4));
  shortId.Find(75, 1)->data.resize(200);
  const RunResult run = Run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, SystemDiskMessage);
}

// An image file larger than 4 GiB opens and reads like any other, also on
// a 32-bit system: the disks at its start, zeros behind (a sparse file).
TEST_F(DiskWalkTest, ImageFileLargerThanFourGiBOpens) {
  image.AddDisk(StandardDisk(Kind::System, 1));
  image.AddDisk(StandardDisk(Kind::Scenario, 2));
  const std::filesystem::path path = images / "large.d88";
  ASSERT_TRUE(WriteFile(path, image.Build()));
  std::error_code error;
  std::filesystem::resize_file(path, (uint64_t{1} << 32) + 4096, error);
  if (error) GTEST_SKIP() << "no file of 4 GiB here: " << error.message();
  const RunResult run = RunToolIn(work.path(), {path});
  std::filesystem::remove(path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, SystemDiskMessage + ScenarioDiskMessage);
  EXPECT_EQ(work.List().size(), 16u);
  const std::vector<CatalogueFile> files = CatalogueOf(Kind::Scenario);
  EXPECT_EQ(Output(files.back().name),
            ExpectedFile(image.disk(1), files.back()));
}

// Japanese in the path, whatever the system's code page.
TEST_F(DiskWalkTest, OpensAnImageByANonAsciiPath) {
  image.AddDisk(StandardDisk(Kind::Scenario));
  const std::filesystem::path path =
      images.path() /
      std::filesystem::u8path(u8"\u30c7\u30a3\u30b9\u30af\u753b\u50cf.d88");
  ASSERT_TRUE(WriteFile(path, image.Build()));
  const RunResult run = RunToolIn(work.path(), {path});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, ScenarioDiskMessage);
  EXPECT_EQ(work.List().size(), 9u);
}

}  // namespace
}  // namespace d88test
