// Images inside archives: a run on an archive is the run on each image it
// holds, in turn, as if unpacked (for well-formed images, the run on them
// joined with `cat`), and every archive that cannot be read in full, or
// cannot be read at all, says so, with no wrong file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "archive_builder.h"
#include "tool_fixture.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ImageOf(std::initializer_list<std::pair<Kind, uint32_t>> disks) {
  ImageBuilder image;
  for (const auto& [kind, seed] : disks)
    image.AddDisk(CatalogueDisk(kind, seed));
  return image.Build();
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Flips a byte of the member named `name` in a stored zip: its CRC fails.
void DamageStoredMember(Bytes& zip, const std::string& name) {
  const size_t at = StoredDataOffset(zip, name);
  ASSERT_NE(at, std::string::npos);
  zip[at + 1000] ^= 0x55;
}

// Gives the member named `name` of a stored zip a compression method that
// no reader knows, in its local header and its central directory entry.
void UnknownMethod(Bytes& zip, const std::string& name) {
  for (size_t at = 0; at + 46 <= zip.size(); ++at) {
    const bool local = std::memcmp(&zip[at], "PK\x03\x04", 4) == 0;
    const bool central = std::memcmp(&zip[at], "PK\x01\x02", 4) == 0;
    if (!local && !central) continue;
    const size_t nameAt = at + (local ? 30 : 46);
    const size_t lengthAt = at + (local ? 26 : 28);
    const size_t length = zip[lengthAt] | zip[lengthAt + 1] << 8;
    if (nameAt + length <= zip.size() &&
        std::string(zip.begin() + nameAt, zip.begin() + nameAt + length) ==
            name)
      zip[at + (local ? 8 : 10)] = 97;
  }
}

// Cuts `bytes` `keep` bytes into the data of the member named `name`, or
// at `keep` bytes when `name` is empty.
void CutAt(Bytes& bytes, const std::string& name, size_t keep) {
  size_t at = 0;
  if (!name.empty()) {
    const std::string header = name;
    auto found =
        std::search(bytes.begin(), bytes.end(), header.begin(), header.end());
    ASSERT_NE(found, bytes.end());
    at = static_cast<size_t>(found - bytes.begin()) + header.size();
  }
  ShrinkSize(bytes, at + keep);
}

class ArchiveTest : public ToolTest {
 protected:
  // Runs the tool on `archive`, and on each of the plain images `plain`
  // in turn in a directory of their own, and checks that both agree: the
  // status (`status` on the archive when not -1), both streams (the
  // archive's standard error with `extraErr` behind), and every file.
  void ExpectRunOfImagesInTurn(const Bytes& archive,
                               const std::vector<Bytes>& plain,
                               const std::string& extraErr = "",
                               int status = -1) {
    TempDir scratch;
    RunOptions options;
    options.environment = {"TMPDIR=" + scratch.path().string()};
    const RunResult run = Run(archive, options);
    TempDir plainWork;
    RunResult expected;
    expected.status = 0;
    for (const Bytes& image : plain) {
      ASSERT_TRUE(WriteFile(images / "plain.d88", image));
      const RunResult one = RunToolIn(plainWork.path(), {images / "plain.d88"});
      expected.out += one.out;
      expected.err += one.err;
      if (one.status != 0) expected.status = one.status;
    }
    EXPECT_EQ(run.status, status >= 0 ? status : expected.status);
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, expected.err + extraErr);
    EXPECT_EQ(work.List(), plainWork.List());
    for (const std::string& name : plainWork.List())
      EXPECT_EQ(Output(name), ReadFile(plainWork / name)) << name;
    // Nothing of the archive was written anywhere.
    EXPECT_EQ(scratch.List(), std::vector<std::string>());
    fs::remove(images / "plain.d88");
    EXPECT_EQ(images.List(), std::vector<std::string>{"image.d88"});
    for (const std::string& name : work.List()) fs::remove(work / name);
  }
  // The same against one image, the members that make it joined.
  void ExpectRunOfPlainImage(const Bytes& archive, const Bytes& plain,
                             const std::string& extraErr = "",
                             int status = -1) {
    ExpectRunOfImagesInTurn(archive, {plain}, extraErr, status);
  }

  const Bytes system = ImageOf({{Kind::System, 1}});
  const Bytes scenario = ImageOf({{Kind::Scenario, 2}});
  const Bytes campaign = ImageOf({{Kind::Campaign, 3}});
  const Bytes set =
      ImageOf({{Kind::System, 4}, {Kind::Scenario, 5}, {Kind::Campaign, 6}});
};

// Archives that read in full: the run is that of the joined image.
TEST_F(ArchiveTest, RunOnAnArchiveIsTheRunOnItsJoinedImages) {
  const Bytes otherSystem = ImageOf({{Kind::System, 9}});
  struct Case {
    const char* what;
    ArchiveFormat format;
    std::vector<Member> members;
    std::vector<size_t> taken;  // the members whose bytes are joined
  };
  const Case cases[] = {
      {"a zip of the whole set", ArchiveFormat::Zip, {{"set.d88", set}}, {0}},
      {"a zip of one image per disk, among other members",
       ArchiveFormat::Zip,
       {{"disks", {}, Member::Directory},
        {"disks/1 system.D88", system},
        {"disks/readme.txt", Text("not an image")},
        {"disks/2 scenario.d77", scenario},
        {"disks/link.d88", Text("1 system.D88"), Member::Symlink},
        {"disks/3 campaign.d88", campaign}},
       {1, 3, 5}},
      {"names in Japanese, read where no locale is set",
       ArchiveFormat::Zip,
       {{"\xE3\x82\xB7\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xA0.d88", system},
        {"\xE3\x82\xB7\xE3\x83\x8A\xE3\x83\xAA\xE3\x82\xAA.d88", scenario}},
       {0, 1}},
      {"the one file, whatever its name",
       ArchiveFormat::Zip,
       {{"DISK.IMG", set}, {"empty", {}, Member::Directory}},
       {0}},
      {"a later disk of a kind replaces the earlier one's files",
       ArchiveFormat::Zip,
       {{"a.d88", system}, {"b.d88", otherSystem}},
       {0, 1}},
      {"a name that climbs out is only a name",
       ArchiveFormat::Zip,
       {{"../../escape.d88", set}},
       {0}},
      {"a stored zip", ArchiveFormat::ZipStored, {{"set.d88", set}}, {0}},
      {"a 7z",
       ArchiveFormat::SevenZip,
       {{"system.d88", system},
        {"scenario.d88", scenario},
        {"campaign.d88", campaign}},
       {0, 1, 2}},
      {"a 7z, LZMA2", ArchiveFormat::SevenZipLzma2, {{"set.d88", set}}, {0}},
      {"a 7z, PPMd", ArchiveFormat::SevenZipPpmd, {{"set.d88", set}}, {0}},
      {"a 7z, deflate",
       ArchiveFormat::SevenZipDeflate,
       {{"set.d88", set}},
       {0}},
      {"a 7z, bzip2", ArchiveFormat::SevenZipBzip2, {{"set.d88", set}}, {0}},
      {"a gzip stream", ArchiveFormat::Gzip, {{"set.d88", set}}, {0}},
      {"a bzip2 stream", ArchiveFormat::Bzip2, {{"set.d88", set}}, {0}},
      {"an xz stream", ArchiveFormat::Xz, {{"set.d88", set}}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes archive = WriteArchive(c.format, c.members);
    ASSERT_FALSE(archive.empty());
    std::vector<Member> taken;
    for (size_t i : c.taken) taken.push_back(c.members[i]);
    ExpectRunOfPlainImage(archive, Joined(taken));
  }
}

// LZH, which libarchive cannot write: fixtures made with an LZH archiver
// from the builder's FixtureImage (see tests/fixtures/README.md).
TEST_F(ArchiveTest, LzhArchivesOfEveryMethodAndHeaderLevel) {
  for (const char* name : {"lh0-level0.lzh", "lh5-level1.lzh", "lh6-level2.lzh",
                           "lh7-level2.lzh", "lh0-level0-sjis-name.lzh"}) {
    SCOPED_TRACE(name);
    const auto archive = ReadFile(fs::path(D88EXTRACT_FIXTURES) / name);
    ASSERT_TRUE(archive.has_value());
    ExpectRunOfPlainImage(*archive, FixtureImage());
  }
}

// Archives that cannot be read in full: the members before the one that
// failed are walked, the run says that the image could not be read in
// full, and no file holds a byte of the member that failed.
TEST_F(ArchiveTest, FailedMemberLeavesOutItselfAndWhatFollows) {
  const std::vector<Member> three = {{"system.d88", system},
                                     {"scenario.d88", scenario},
                                     {"campaign.d88", campaign}};
  struct Case {
    const char* what;
    ArchiveFormat format;
    std::vector<Member> members;
    std::function<void(Bytes&)> damage;
    size_t whole;  // members read in full before the failure
  };
  const Case cases[] = {
      {"a CRC error in the second member", ArchiveFormat::ZipStored, three,
       [](Bytes& zip) { DamageStoredMember(zip, "scenario.d88"); }, 1},
      {"an unknown compression method", ArchiveFormat::ZipStored, three,
       [](Bytes& zip) { UnknownMethod(zip, "campaign.d88"); }, 2},
      {"a tar cut inside its third member", ArchiveFormat::Tar, three,
       [](Bytes& tar) { CutAt(tar, "campaign.d88", 2000); }, 2},
      {"a tar.gz whose CRC fails: its check covers every member",
       ArchiveFormat::TarGzip, three,
       [](Bytes& gz) { gz[gz.size() - 8] ^= 0x01; }, 0},
      {"a tar.xz cut short", ArchiveFormat::TarXz, three,
       [](Bytes& xz) { CutAt(xz, "", xz.size() - 30); }, 0},
      {"a zip cut inside its third member", ArchiveFormat::Zip, three,
       [](Bytes& zip) { CutAt(zip, "campaign.d88", 2000); }, 2},
      {"a 7z cut short", ArchiveFormat::SevenZip, three,
       [](Bytes& archive) { CutAt(archive, "", archive.size() / 2); }, 0},
      {"a gzip stream cut short",
       ArchiveFormat::Gzip,
       {{"set.d88", set}},
       [](Bytes& gz) { CutAt(gz, "", gz.size() / 2); },
       0},
      {"a gzip stream whose CRC fails",
       ArchiveFormat::Gzip,
       {{"set.d88", set}},
       [](Bytes& gz) { gz[gz.size() - 8] ^= 0x01; },
       0},
      {"an xz stream cut short",
       ArchiveFormat::Xz,
       {{"set.d88", set}},
       [](Bytes& xz) { CutAt(xz, "", xz.size() - 30); },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes archive = WriteArchive(c.format, c.members);
    ASSERT_FALSE(archive.empty());
    if (c.damage) c.damage(archive);
    const std::vector<Member> whole(c.members.begin(),
                                    c.members.begin() + c.whole);
    ExpectRunOfPlainImage(archive, Joined(whole), ImageReadFailedMessage, 1);
  }
}

// A gzip file may hold several members one after the other, as `cat a.gz
// b.gz` makes it: they join. Anything else behind a member is damage.
TEST_F(ArchiveTest, GzipMembersJoinAndNothingElseMayFollow) {
  const Bytes first = WriteArchive(ArchiveFormat::Gzip, {{"a.d88", system}});
  const Bytes second = WriteArchive(ArchiveFormat::Gzip, {{"b.d88", scenario}});
  Bytes both = first;
  both.insert(both.end(), second.begin(), second.end());
  ExpectRunOfPlainImage(both, Joined({{"a", system}, {"b", scenario}}));
  Bytes trailing = first;
  trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
  ExpectRunOfPlainImage(trailing, {}, ImageReadFailedMessage, 1);
}

// Archives with nothing to take, and one over the bound: a message of
// their own, status 1, and no file at all.
TEST_F(ArchiveTest, ArchivesWithoutAnImageToTakeAreRefused) {
  const Bytes zeros(MaxImagesSizeForTests + 1, 0);
  struct Case {
    const char* what;
    ArchiveFormat format;
    std::vector<Member> members;
    std::string err;
  };
  const Case cases[] = {
      {"two members, neither an image",
       ArchiveFormat::Zip,
       {{"readme.txt", Text("a")}, {"notes.txt", Text("b")}},
       NoImageInArchiveMessage},
      {"only a directory",
       ArchiveFormat::Zip,
       {{"disks", {}, Member::Directory}},
       NoImageInArchiveMessage},
      {"an empty zip", ArchiveFormat::Zip, {}, NoImageInArchiveMessage},
      {"images joined one byte over the bound",
       ArchiveFormat::Zip,
       {{"system.d88", system}, {"zeros.d88", zeros}},
       ArchiveTooLargeMessage},
      {"a gzip stream one byte over the bound",
       ArchiveFormat::Gzip,
       {{"zeros.d88", zeros}},
       ArchiveTooLargeMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes archive = WriteArchive(c.format, c.members);
    ASSERT_FALSE(archive.empty());
    const RunResult run = Run(archive);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(work.List(), std::vector<std::string>());
  }
}

// Right at the bound, the joined image is still taken.
TEST_F(ArchiveTest, ImagesJoinedToTheBoundAreTaken) {
  Bytes atBound = system;
  atBound.resize(MaxImagesSizeForTests, 0);
  const Bytes archive =
      WriteArchive(ArchiveFormat::Gzip, {{"big.d88", atBound}});
  const RunResult run = Run(archive);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, SystemDiskMessage);
  EXPECT_EQ(work.List().size(), 7u);
}

// Each member is an image of its own: a member a little longer or shorter
// than its disks say shifts no other member's disks, and every member has
// its own limit of 64 disks. The run is the tool's on each image in turn.
TEST_F(ArchiveTest, EachMemberIsAnImageOfItsOwn) {
  Bytes padded = system;
  padded.resize(padded.size() + 256, 0xE5);
  Bytes cut = system;
  ShrinkSize(cut, cut.size() - 1024);
  const auto forty = [](Kind last, uint32_t seed) {
    ImageBuilder image;
    for (int d = 0; d < 39; ++d) image.AddDisk(Disk()).AddStandardTrack(75);
    image.AddDisk(CatalogueDisk(last, seed));
    return image.Build();
  };
  const Bytes fortySystem = forty(Kind::System, 7);
  const Bytes fortyCampaign = forty(Kind::Campaign, 8);
  ImageBuilder sixtyFive;
  for (int d = 0; d < 63; ++d) sixtyFive.AddDisk(Disk()).AddStandardTrack(75);
  sixtyFive.AddDisk(CatalogueDisk(Kind::Scenario, 9));
  sixtyFive.AddDisk(CatalogueDisk(Kind::Campaign, 9));
  const Bytes tooMany = sixtyFive.Build();
  // AppleDouble metadata as a Mac writes it beside each file.
  const Bytes appleDouble = {0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00,
                             'M',  'a',  'c',  ' ',  'O',  'S',  ' ',  'X'};
  struct Case {
    const char* what;
    ArchiveFormat format;
    std::vector<Member> members;
    std::vector<Bytes> images;  // what a user would have unpacked
  };
  const std::vector<Member> disks = {{"Disk A.d88", system},
                                     {"readme.txt", Text("not an image")},
                                     {"Disk B.d88", scenario},
                                     {"Disk C.d88", campaign}};
  const Case cases[] = {
      {"a first member 256 bytes longer than its disk",
       ArchiveFormat::Zip,
       {{"Disk A.d88", padded},
        {"Disk B.d88", scenario},
        {"Disk C.d88", campaign}},
       {padded, scenario, campaign}},
      {"a first member 1 KiB short",
       ArchiveFormat::Zip,
       {{"Disk A.d88", cut},
        {"Disk B.d88", scenario},
        {"Disk C.d88", campaign}},
       {cut, scenario, campaign}},
      {"two members of 40 disks each: all 80 are walked",
       ArchiveFormat::SevenZip,
       {{"a.d88", fortySystem}, {"b.d88", fortyCampaign}},
       {fortySystem, fortyCampaign}},
      {"a member of 65 disks, then another",
       ArchiveFormat::Zip,
       {{"many.d88", tooMany}, {"system.d88", system}},
       {tooMany, system}},
      {"a zip made on a Mac",
       ArchiveFormat::Zip,
       {{"Disk A.d88", system},
        {"__MACOSX", {}, Member::Directory},
        {"__MACOSX/._Disk A.d88", appleDouble},
        {"Disk B.d88", scenario},
        {"__MACOSX/._Disk B.d88", appleDouble}},
       {system, scenario}},
      {"AppleDouble files beside the images, and deeper metadata",
       ArchiveFormat::Zip,
       {{"._Disk A.d88", appleDouble},
        {"Disk A.d88", system},
        {"__MACOSX/games/set/._Disk C.d88", appleDouble},
        {"games/._Disk C.d88", appleDouble},
        {"games/Disk C.d88", campaign}},
       {system, campaign}},
      {"the one file beside Mac metadata",
       ArchiveFormat::Zip,
       {{"DISK.IMG", set}, {"__MACOSX/._DISK.IMG", appleDouble}},
       {set}},
      {"a tar", ArchiveFormat::Tar, disks, {system, scenario, campaign}},
      {"a GNU tar", ArchiveFormat::TarGnu, disks, {system, scenario, campaign}},
      {"a pax tar with a name longer than ustar holds",
       ArchiveFormat::TarPax,
       {{std::string(120, 'x') + "/system.d88", system},
        {"readme.txt", Text("a")}},
       {system}},
      {"a tar.gz", ArchiveFormat::TarGzip, disks, {system, scenario, campaign}},
      {"a tar.bz2",
       ArchiveFormat::TarBzip2,
       disks,
       {system, scenario, campaign}},
      {"a tar.xz", ArchiveFormat::TarXz, disks, {system, scenario, campaign}},
      {"a tar.gz of the one file",
       ArchiveFormat::TarGzip,
       {{"DISK.IMG", set}},
       {set}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes archive = WriteArchive(c.format, c.members);
    ASSERT_FALSE(archive.empty());
    ExpectRunOfImagesInTurn(archive, c.images);
  }
}

// Archives made by the tools users have, with the commands beside them
// (tests/fixtures/README.md).
TEST_F(ArchiveTest, ArchivesOfTheToolsUsersHave) {
  for (const char* name : {"gnu-tar.tar.gz", "info-zip.zip"}) {
    SCOPED_TRACE(name);
    const auto archive = ReadFile(fs::path(D88EXTRACT_FIXTURES) / name);
    ASSERT_TRUE(archive.has_value());
    ExpectRunOfPlainImage(*archive, FixtureImage());
  }
}

// What the tool cannot read says so: its own message, status 1, and no
// file at all.
TEST_F(ArchiveTest, ArchivesThatCannotBeReadSaySo) {
  const Bytes rar4 = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00, 0xCF, 0x90, 0x73};
  const Bytes rar5 = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00, 0x33, 0x92};
  const Bytes innerZip = WriteArchive(
      ArchiveFormat::Zip, {{"system.d88", system}, {"scenario.d88", scenario}});
  struct Case {
    const char* what;
    Bytes archive;
    std::string err;
  };
  const Case cases[] = {
      {"RAR 4", rar4, UnknownArchiveFormatMessage},
      {"RAR 5", rar5, UnknownArchiveFormatMessage},
      {"a zip whose one member is a zip of the disks",
       WriteArchive(ArchiveFormat::Zip, {{"disks.zip", innerZip}}),
       NestedArchiveMessage},
      {"a gzip of a zip",
       WriteArchive(ArchiveFormat::Gzip, {{"d.zip", innerZip}}),
       NestedArchiveMessage},
      {"a zip encrypted by libarchive",
       WriteArchive(ArchiveFormat::ZipCrypt,
                    {{"system.d88", system}, {"scenario.d88", scenario}}),
       EncryptedArchiveMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.archive.empty());
    const RunResult run = Run(c.archive);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(work.List(), std::vector<std::string>());
  }
  // Encrypted by the tools users encrypt with: known from the entry (or,
  // for encrypted 7z headers, from the archive), never read as a cut file.
  for (const char* name :
       {"zipcrypto.zip", "aes.zip", "encrypted.7z", "encrypted-headers.7z"}) {
    SCOPED_TRACE(name);
    const auto archive = ReadFile(fs::path(D88EXTRACT_FIXTURES) / name);
    ASSERT_TRUE(archive.has_value());
    const RunResult run = Run(*archive);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, EncryptedArchiveMessage);
    EXPECT_EQ(work.List(), std::vector<std::string>());
  }
}

// Archives as users' tools leave them, each with the one answer it must
// get: the message on standard error, the status and how many files.
TEST_F(ArchiveTest, EdgesOfWhatIsTaken) {
  // A tar of one folder, then a header that is no header.
  Bytes folderThenDamage =
      WriteArchive(ArchiveFormat::Tar, {{"games/", {}, Member::Directory}});
  ASSERT_GE(folderThenDamage.size(), 1024u);
  std::fill(folderThenDamage.begin() + 512, folderThenDamage.begin() + 1024,
            0x41);
  // A disk header alone, whose size field says a whole disk follows.
  Bytes headerOnly = system;
  headerOnly.resize(688);
  struct Case {
    const char* what;
    Bytes archive;
    std::string err;
    int status;
    size_t files;
  };
  const Case cases[] = {
      {"a tar of a folder and then a damaged header", folderThenDamage,
       ImageReadFailedMessage, 1, 0},
      {"macOS metadata beside the image in a folder",
       WriteArchive(ArchiveFormat::Tar, {{"games/", {}, Member::Directory},
                                         {"games/._DISK.IMG", Text("mac")},
                                         {"games/DISK.IMG", system}}),
       SystemDiskMessage, 0, 7},
      {"a zip member that ends right behind its disk header",
       WriteArchive(ArchiveFormat::Zip, {{"cut.d88", headerOnly}}),
       ImageReadFailedMessage, 1, 0},
      {"image names need their dot",
       WriteArchive(ArchiveFormat::Zip,
                    {{"IMAGED88", system}, {"readme.txt", Text("hi")}}),
       NoImageInArchiveMessage, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.archive.empty());
    const RunResult run = Run(c.archive);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(work.List().size(), c.files);
    for (const std::string& name : work.List()) fs::remove(work / name);
  }
}

// A system without libarchive (a Debian install without its recommended
// packages): an archive is refused with its message and never walked as an
// image; a plain image reads as ever.
TEST_F(ArchiveTest, WithoutLibarchiveAnArchiveIsRefused) {
  if (!HaveFaultInjection()) GTEST_SKIP() << "no fault injection here";
  RunOptions options;
  options.faults = {"D88FAULT_NO_LIBARCHIVE=1"};
  const RunResult archive =
      Run(WriteArchive(ArchiveFormat::Zip, {{"set.d88", set}}), options);
  EXPECT_EQ(archive.status, 1);
  EXPECT_EQ(archive.err, NoArchiveSupportMessage);
  EXPECT_EQ(archive.out, "");
  EXPECT_EQ(work.List(), std::vector<std::string>());
  const RunResult plain = Run(set, options);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(work.List().size(), 24u);
  // A RAR is known by its first bytes, before any library is looked for.
  const RunResult rar = Run(
      Bytes{'R', 'a', 'r', '!', 0x1A, 0x07, 0x00, 0xCF, 0x90, 0x73}, options);
  EXPECT_EQ(rar.status, 1);
  EXPECT_EQ(rar.err, UnknownArchiveFormatMessage);
}

}  // namespace
}  // namespace d88test
