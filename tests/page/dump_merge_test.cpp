// The page's merge of dumps held in separate files: the copy of each kind's
// last disk that a run leaves, and the merge's account, which names the
// catalogued file of each sector mended, in conflict or bad, and the dumps
// that alone give each file otherwise.
#include "page/dump_merge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "image_builder.h"
#if D88EXTRACT_HAVE_ARCHIVES
#include "archive_builder.h"
#endif
#include "page/run_account.h"
#include "tool/command_line.h"
#include "tool/walk_observer.h"
#include "tool_runner.h"

namespace d88test {
namespace {

// A change that makes one dump of the system disk differ from the others.
struct Damage {
  int track, r;
  uint8_t status;   // its status
  uint8_t changed;  // XORed into one byte of its data, 0 for none
  size_t length;    // a data length of another size, 0 for none
};

std::vector<uint8_t> SystemDump(const std::vector<Damage>& damages) {
  ImageBuilder image;
  Disk& disk = image.AddDisk(StandardDisk(Kind::System, 2));
  for (const Damage& damage : damages) {
    SectorRecord* sector = disk.Find(damage.track, damage.r);
    sector->status = damage.status;
    sector->data[10] ^= damage.changed;
    if (damage.length != 0) sector->data.resize(damage.length);
  }
  return image.Build();
}

// Merges `dumps` and returns the account; `saved` says whether the merged
// image was written.
std::string Merge(const std::vector<std::vector<uint8_t>>& dumps, bool* saved) {
  TempDir dir;
  std::vector<std::string> names;
  for (size_t i = 0; i < dumps.size(); ++i) {
    names.push_back((dir / (std::to_string(i) + ".d88")).string());
    EXPECT_TRUE(WriteFile(names.back(), dumps[i]));
  }
  std::vector<const char*> paths;
  for (const std::string& name : names) paths.push_back(name.c_str());
  const std::string account = (dir / "merge.json").string();
  std::FILE* out = std::fopen(account.c_str(), "wb");
  if (out == nullptr) return "";
  *saved = page::MergeDumps(paths.data(), static_cast<int32_t>(paths.size()),
                            tool::DiskKind::System,
                            (dir / "merged.d88").string().c_str(), out);
  std::fclose(out);
  EXPECT_EQ(*saved, std::filesystem::exists(dir / "merged.d88"));
  const auto text = ReadFile(account);
  return text ? std::string(text->begin(), text->end()) : "";
}

TEST(DumpMergeTest, TheAccountNamesEachSectorsFileAndTheDumpsThatDiffer) {
  const Damage driverFailed = {7, 1, 0xB0, 0, 0};
  const Damage mus003Failed = {44, 13, 0xB0, 0, 0};
  const Damage mus000Other = {17, 2, 0x00, 0x5A, 0};
  const Damage idFailed = {75, 1, 0xB0, 0, 0};
  const Damage mus001Longer = {20, 1, 0x00, 0, 512};
  const struct {
    const char* what;
    std::vector<std::vector<Damage>> dumps;
    bool saved;
    std::vector<std::string> holds;  // parts of the account
  } cases[] = {
      {"each failed elsewhere",
       {{driverFailed}, {mus003Failed}},
       true,
       {"\"mended\": 1, \"conflicts\": 0, \"bad\": 0",
        "{\"what\": \"mended\", \"track\": 7, \"c\": 3, \"h\": 1, \"r\": 1, "
        "\"n\": 1, \"taken\": 1, \"good\": [1], \"file\": \"DRIVER\", "
        "\"oneToOne\": false}",
        "{\"name\": \"DRIVER\", \"differs\": [0]}",
        "{\"name\": \"MUS003\", \"differs\": [1]}",
        "{\"name\": \"MUS000\", \"differs\": []}"}},
      {"good reads in conflict, the most held taken",
       {{}, {mus000Other}, {}},
       true,
       {"{\"what\": \"conflict\", \"track\": 17, \"c\": 8, \"h\": 1, "
        "\"r\": 2, \"n\": 1, \"taken\": 0, \"good\": [0, 1, 2], "
        "\"file\": \"MUS000\", \"oneToOne\": false}",
        "{\"name\": \"MUS000\", \"differs\": [1]}"}},
      {"two good reads that disagree, one to one",
       {{}, {mus000Other}},
       true,
       {"\"what\": \"conflict\", \"track\": 17",
        "\"taken\": 0, \"good\": [0, 1], \"file\": \"MUS000\", "
        "\"oneToOne\": true}"}},
      {"bad in every dump",
       {{driverFailed}, {driverFailed}},
       true,
       {"\"bad\": 1", "\"what\": \"bad\", \"track\": 7",
        "{\"name\": \"DRIVER\", \"differs\": []}"}},
      {"a sector no file reads",
       {{idFailed}, {}},
       true,
       {"\"track\": 75, \"c\": 37, \"h\": 1, \"r\": 1, \"n\": 1, "
        "\"taken\": 1, \"good\": [1], \"file\": null"}},
      {"another size",
       {{}, {mus001Longer}},
       false,
       {"{\"merged\": false, \"error\": \"geometry\", \"sector\": "
        "{\"track\": 20, \"c\": 10, \"h\": 0, \"r\": 1, \"n\": 1}}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<uint8_t>> dumps;
    for (const auto& damages : c.dumps) dumps.push_back(SystemDump(damages));
    bool saved = false;
    const std::string account = Merge(dumps, &saved);
    EXPECT_EQ(saved, c.saved);
    for (const std::string& part : c.holds)
      EXPECT_NE(account.find(part), std::string::npos) << part << "\n"
                                                       << account;
  }
}

// Runs the tool with a copy folder on `input` (an image or an archive) in
// `dir`; the copies land in dir/copies.
void RunWithCopies(const TempDir& dir, const std::vector<uint8_t>& input) {
  const std::filesystem::path imagePath = dir / "set.d88";
  ASSERT_TRUE(WriteFile(imagePath, input));
  const std::string copies = (dir / "copies").string();
  std::filesystem::create_directory(copies);
  static page::RunAccount account;
  std::FILE* out = std::fopen((dir / "account.json").string().c_str(), "wb");
  ASSERT_NE(out, nullptr);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  account.Start(out, copies.c_str());
  tool::SetWalkObserver(&account);
  const std::filesystem::path program = "d88extract";
  const platform::PathChar* const argv[] = {program.c_str(), imagePath.c_str(),
                                            nullptr};
  tool::RunTool(2, argv, "d88extract");
  tool::SetWalkObserver(nullptr);
  EXPECT_TRUE(account.Finish());
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  std::filesystem::current_path(before);
  std::fclose(out);
}

// A run with a copy folder leaves, for each image, the last disk of each
// kind it recognises as an image of its own, byte for byte, and nothing of
// other disks.
TEST(DumpMergeTest, ARunCopiesTheLastDiskOfEachKind) {
  ImageBuilder image;
  image.AddDisk(StandardDisk(Kind::System, 2));
  image.AddDisk(StandardDisk(Kind::Unknown, 1));
  image.AddDisk(StandardDisk(Kind::System, 5));
  ImageBuilder last;
  last.AddDisk(StandardDisk(Kind::System, 5));
  TempDir dir;
  RunWithCopies(dir, image.Build());
  EXPECT_EQ(ReadFile(dir / "copies" / "0-system.d88"), last.Build());
  EXPECT_FALSE(std::filesystem::exists(dir / "copies" / "0-scenario.d88"));
  EXPECT_FALSE(std::filesystem::exists(dir / "copies" / "1-system.d88"));
}

#if D88EXTRACT_HAVE_ARCHIVES
// Each member of an archive is an image of its own: two dumps of one disk
// in one zip give two copies, as two files would.
TEST(DumpMergeTest, EachMemberOfAnArchiveGivesItsOwnCopies) {
  ImageBuilder first;
  first.AddDisk(StandardDisk(Kind::System, 2));
  ImageBuilder second;
  second.AddDisk(StandardDisk(Kind::System, 3));
  second.AddDisk(StandardDisk(Kind::Scenario, 3));
  ImageBuilder secondSystem;
  secondSystem.AddDisk(StandardDisk(Kind::System, 3));
  const std::vector<uint8_t> zip = WriteArchive(
      ArchiveFormat::Zip,
      {{"dumpA.d88", first.Build()}, {"dumpB.d88", second.Build()}});
  TempDir dir;
  RunWithCopies(dir, zip);
  EXPECT_EQ(ReadFile(dir / "copies" / "0-system.d88"), first.Build());
  EXPECT_EQ(ReadFile(dir / "copies" / "1-system.d88"), secondSystem.Build());
  EXPECT_TRUE(std::filesystem::exists(dir / "copies" / "1-scenario.d88"));
}
#endif

}  // namespace
}  // namespace d88test
