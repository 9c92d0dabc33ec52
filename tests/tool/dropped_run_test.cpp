// A run as Explorer starts it for images dropped on the tool, or for a
// double-click (dropped_runner.h), on every platform: the window's text
// byte for byte, the files beside the first image, the wait for Enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dropped_runner.h"
#include "dropped_scene.h"
#include "tool_fixture.h"
#ifdef D88EXTRACT_HAVE_ARCHIVES
#include "archive_builder.h"
#endif

namespace d88test {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> OneDisk(const Disk& disk) {
  ImageBuilder image;
  image.AddDisk(disk);
  return image.Build();
}

Disk FailedAt(Disk disk, const std::vector<std::pair<int, int>>& sectors) {
  for (const auto& [track, r] : sectors)
    disk.Find(track, r)->status = FailedStatus;
  return disk;
}

// The cases, each a scene set up on the folder of images.
void WholeSet(Scene& s) {
  ImageBuilder image;
  for (Kind kind : {Kind::System, Kind::Scenario, Kind::Campaign})
    s.Recognised(kind, image.AddDisk(StandardDisk(kind)));
  s.Drop("set.d88", image.Build());
}

void ThreeImages(Scene& s) {
  const Disk system = StandardDisk(Kind::System);
  const Disk scenario = StandardDisk(Kind::Scenario);
  const Disk campaign = StandardDisk(Kind::Campaign);
  s.Drop("system.d88", OneDisk(system));
  s.Drop("more/scenario.d88", OneDisk(scenario));
  s.Drop("campaign.d88", OneDisk(campaign));
  s.Recognised(Kind::System, system);
  s.Recognised(Kind::Scenario, scenario);
  s.Recognised(Kind::Campaign, campaign);
}

void OneCannotBeOpened(Scene& s) {
  const Disk system = StandardDisk(Kind::System);
  const Disk campaign = StandardDisk(Kind::Campaign);
  s.Drop("system.d88", OneDisk(system));
  s.args.push_back(s.images / "missing.d88");
  s.Drop("campaign.d88", OneDisk(campaign));
  s.Recognised(Kind::System, system);
  s.OpenFailed("missing.d88");
  s.Recognised(Kind::Campaign, campaign);
}

void SameDiskTwice(Scene& s) {
  const Disk system = StandardDisk(Kind::System);
  s.Drop("system.d88", OneDisk(system));
  s.Drop("more/system.d88", OneDisk(system));
  s.Recognised(Kind::System, system);
  s.Merged(2);
}

// Dump A fails in DRIVER's first sector, in MUS003's and in a sector of no
// file; dump B in MUS001's. Merged, in either order, they give the whole
// files, each sector named from the dump that gave it.
// Functions, not constants: the builder's tables are another file's.
Disk SystemDisk() { return StandardDisk(Kind::System); }
Disk DumpA() { return FailedAt(SystemDisk(), {{0, 5}, {7, 1}, {44, 13}}); }
Disk DumpB() { return FailedAt(SystemDisk(), {{20, 1}}); }

void TwoDumpsInOrder(Scene& s) {
  s.Drop("system.d88", OneDisk(DumpA()));
  s.Drop("system (2).d88", OneDisk(DumpB()));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.Mended("", 0, 5, "system (2).d88");
  s.Mended("DRIVER", 7, 1, "system (2).d88");
  s.Mended("MUS003", 44, 13, "system (2).d88");
}

void TwoDumpsTheOtherWay(Scene& s) {
  s.Drop("system (2).d88", OneDisk(DumpB()));
  s.Drop("system.d88", OneDisk(DumpA()));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.Mended("MUS001", 20, 1, "system.d88");
}

// More sectors mended than are named.
void ManyMended(Scene& s) {
  s.Drop("a.d88", OneDisk(FailedAt(SystemDisk(),
                                   {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}})));
  s.Drop("b.d88", OneDisk(SystemDisk()));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  for (int r = 1; r <= 3; ++r) s.Mended("DRIVER", 7, r, "b.d88");
  s.MoreMended(2);
}

// A sector bad in both dumps: the merged disk still lacks it, and only
// that is told, once, as a read error of its file.
void BadInBoth(Scene& s) {
  s.Drop("system.d88", OneDisk(FailedAt(SystemDisk(), {{7, 1}, {17, 4}})));
  s.Drop("system (2).d88", OneDisk(FailedAt(SystemDisk(), {{17, 4}})));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.Mended("DRIVER", 7, 1, "system (2).d88");
  s.window += FailedSectorMessage("MUS000", 17, 4);
  s.status = 1;
}

// Two good copies that differ, and no third dump: the first's is taken.
void TwoDumpsDisagree(Scene& s) {
  Disk other = SystemDisk();
  other.Find(17, 2)->data[10] ^= 0xFF;
  s.Drop("first.d88", OneDisk(SystemDisk()));
  s.Drop("second.d88", OneDisk(other));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.OneToOne("MUS000", 17, 2, "first.d88, second.d88");
  s.status = 1;
}

// Three dumps, one of them other in a sector: most of them decide.
void MostDumpsDecide(Scene& s) {
  Disk other = SystemDisk();
  other.Find(17, 2)->data[10] ^= 0xFF;
  s.Drop("a.d88", OneDisk(SystemDisk()));
  s.Drop("b.d88", OneDisk(other));
  s.Drop("c.d88", OneDisk(SystemDisk()));
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(3);
  s.Conflict("MUS000", 17, 2, "a.d88, b.d88, c.d88", "a.d88");
}

// Dumps of other media cannot be merged: each is walked, the later
// replacing the earlier, as the command line would.
void DumpsOfOtherLayouts(Scene& s) {
  Disk other = DumpB();
  other.mediaType = 0x10;
  s.Drop("system.d88", OneDisk(DumpA()));
  s.Drop("system (2).d88", OneDisk(other));
  s.Recognised(Kind::System, SystemDisk());
  s.MergeFailed(2);
  s.window += FailedSectorMessage("DRIVER", 7, 1) +
              FailedSectorMessage("MUS003", 44, 13);
  s.ImageFailed("system.d88");
  s.Recognised(Kind::System, SystemDisk());
  s.window += FailedSectorMessage("MUS001", 20, 1);
  s.ImageFailed("system (2).d88");
}

#ifdef D88EXTRACT_HAVE_ARCHIVES
// Two archives of a dump each: the members of both are dumps of one disk.
void TwoZips(Scene& s) {
  const std::vector<uint8_t> a =
      WriteArchive(ArchiveFormat::Zip, {{"dumpA.d88", OneDisk(DumpA())}});
  const std::vector<uint8_t> b =
      WriteArchive(ArchiveFormat::Zip, {{"dumpB.d88", OneDisk(DumpB())}});
  ASSERT_FALSE(a.empty() || b.empty());
  s.Drop("b.zip", b);
  s.Drop("a.zip", a);
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.Mended("MUS001", 20, 1, "dumpA.d88");
}

// One archive of two dumps: each member is a dump of its own.
void OneZipOfTwoDumps(Scene& s) {
  const std::vector<uint8_t> zip = WriteArchive(
      ArchiveFormat::Zip,
      {{"dumpA.d88", OneDisk(DumpA())}, {"dumpB.d88", OneDisk(DumpB())}});
  ASSERT_FALSE(zip.empty());
  s.Drop("dumps.zip", zip);
  s.Recognised(Kind::System, SystemDisk());
  s.Merged(2);
  s.Mended("", 0, 5, "dumpB.d88");
  s.Mended("DRIVER", 7, 1, "dumpB.d88");
  s.Mended("MUS003", 44, 13, "dumpB.d88");
}
#endif

// A failing image among good ones is named after its own lines.
void FailingAmongGood(Scene& s) {
  const Disk system = StandardDisk(Kind::System);
  const Disk scenario = FailedAt(StandardDisk(Kind::Scenario), {{69, 3}});
  const Disk campaign = StandardDisk(Kind::Campaign);
  s.Drop("system.d88", OneDisk(system));
  s.Drop("scenario.d88", OneDisk(scenario));
  s.Drop("campaign.d88", OneDisk(campaign));
  s.Recognised(Kind::System, system);
  s.Recognised(Kind::Scenario, scenario);
  s.window += FailedSectorMessage("MUS101", 69, 3);
  s.ImageFailed("scenario.d88");
  s.Recognised(Kind::Campaign, campaign);
}

// The folder's whole path in the closing line, past 256 bytes.
void LongJapaneseFolder(Scene& s) {
  std::string path;
  for (int i = 0; i < 9; ++i) path += std::string(JapaneseFolderUtf8) + "/";
  ImageBuilder image;
  s.Recognised(Kind::Scenario, image.AddDisk(StandardDisk(Kind::Scenario)));
  s.Drop(path + "set.d88", image.Build());
  s.images = s.args.back().parent_path();
  s.others = {"set.d88"};
}

void FullFolder(Scene& s) {
  s.Drop("system.d88", OneDisk(StandardDisk(Kind::System)));
  s.Full(WindowBytes(s.images));
}

void ReadOnlyFolder(Scene& s) {
  s.Drop("system.d88", OneDisk(StandardDisk(Kind::System)));
  s.Refused(WindowBytes(s.images));
}

void FolderDropped(Scene& s) {
  const Disk system = StandardDisk(Kind::System);
  fs::create_directory(s.images / "disks");
  s.others.push_back("disks");
  s.args.push_back(s.images / "disks");
  s.Drop("system.d88", OneDisk(system));
  s.FolderDropped("disks");
  s.Recognised(Kind::System, system);
}

void DoubleClick(Scene& s) {
  s.Line(DropHint,
         "Drop a D88 image file on this program's icon. The images of a set "
         "may be dropped together. The files are written into the folder of "
         "the first image.");
  s.status = 1;
}

struct DroppedCase {
  const char* what;
  unsigned codePage;
  void (*scene)(Scene&);
  bool readOnly = false;
  uint64_t fileSizeLimit = 0;  // a full drive, where the runner can
};

class DroppedRunTest : public ::testing::TestWithParam<DroppedCase> {};

TEST_P(DroppedRunTest, TheWindowSaysWhatWasDoneAndTheFilesLieBesideTheImage) {
  const DroppedCase& c = GetParam();
  SCOPED_TRACE(c.what);
  TempDir images;
  TempDir start;  // where Explorer starts the tool
  Scene s;
  s.images = images.path();
  s.english = c.codePage != 932;
  c.scene(s);
  if (HasFatalFailure()) return;
  const int count = static_cast<int>(s.files.size());
  if (!s.args.empty())
    s.Line(FilesWritten(count, WindowBytes(s.images), s.status == 0),
           std::to_string(count) + " files written to " +
               WindowBytes(s.images) +
               (s.status == 0 ? "."
                              : ", but something went wrong: see the "
                                "lines above."));
  s.Line(PressEnter, "Press Enter to close.");
  const std::string prompt =
      s.english ? PressEnter + "Press Enter to close.\n" : PressEnter;

  const UnwritableFolder readOnly(c.readOnly ? s.images : start.path());
  if (c.readOnly && !readOnly.Ready())
    GTEST_SKIP() << "this system lets the test write into any folder";
  if (c.fileSizeLimit != 0 && !CanLimitFileSize())
    GTEST_SKIP() << "no limit to the size of files here";
  const DroppedResult run =
      RunDroppedTool(DroppedToolPath(c.codePage), start.path(), s.args, prompt,
                     c.fileSizeLimit);
  EXPECT_EQ(run.err, s.window);
  EXPECT_EQ(run.out, s.progress);
  EXPECT_EQ(run.prompted, s.window.size()) << "nothing after the prompt";
  EXPECT_EQ(run.unread, 0u) << "ended without reading the Enter";
  // Nothing can be moved in a folder that cannot be written.
  if (!c.readOnly) {
    EXPECT_TRUE(run.imagesFree) << "held an image open while it waited";
  }
  EXPECT_EQ(run.status, s.status);
  EXPECT_TRUE(start.List().empty()) << "wrote into the folder it started in";

  std::vector<std::string> beside = s.others;
  for (const auto& file : s.files) beside.push_back(file.first);
  std::sort(beside.begin(), beside.end());
  std::vector<std::string> listed;
  for (const fs::directory_entry& entry : fs::directory_iterator(s.images))
    listed.push_back(entry.path().filename().u8string());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, beside);
  for (const auto& [name, bytes] : s.files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(s.images / name), bytes);
  }
}

const std::vector<DroppedCase> Cases = {
    DroppedCase{"one image of the whole set, a Japanese console", 932,
                WholeSet},
    DroppedCase{"three images, one a disk, the second in another folder", 437,
                ThreeImages},
    DroppedCase{"one of three cannot be opened: named, the others come", 932,
                OneCannotBeOpened},
    DroppedCase{"the same disk twice: merged, its files once", 437,
                SameDiskTwice},
    DroppedCase{"two dumps of one disk: whole files, the mends named", 437,
                TwoDumpsInOrder},
    DroppedCase{"the same two dumps the other way round", 932,
                TwoDumpsTheOtherWay},
    DroppedCase{"more mended sectors than are named", 437, ManyMended},
    DroppedCase{"a sector bad in both dumps: told once", 932, BadInBoth},
    DroppedCase{"three dumps, one other: most of them decide", 437,
                MostDumpsDecide},
    DroppedCase{"dumps of other layouts: not merged, said so", 437,
                DumpsOfOtherLayouts},
    DroppedCase{"two dumps that disagree with no third", 437, TwoDumpsDisagree},
#ifdef D88EXTRACT_HAVE_ARCHIVES
    DroppedCase{"one zip of two dumps: its members merged", 437,
                OneZipOfTwoDumps},
    DroppedCase{"two zips of a dump each, the second first", 932, TwoZips},
#endif
    DroppedCase{"a failing image among good ones is named", 437,
                FailingAmongGood},
    DroppedCase{"a long Japanese folder, whole", 932, LongJapaneseFolder},
    DroppedCase{"a read-only folder: said once, with the way out", 437,
                ReadOnlyFolder, true},
    DroppedCase{"a full drive: said once, with the way out", 437, FullFolder,
                false, 32 * 1024},
    DroppedCase{"a dropped folder: said so, the images beside it read", 437,
                FolderDropped},
    DroppedCase{"a double-click: how to drop an image", 437, DoubleClick},
    DroppedCase{"a double-click on a Japanese console", 932, DoubleClick},
};

INSTANTIATE_TEST_SUITE_P(Drops, DroppedRunTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<DroppedCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace d88test
