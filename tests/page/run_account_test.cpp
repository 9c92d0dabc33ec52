// The walk's account of a run, as the page receives it: which disk was
// what, which file came from it and how complete, every line with its
// severity and English text, and the picture of each disk, written as
// JSON. Listening changes nothing the tool prints, writes or returns.
#include "page/run_account.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../tool/tool_fixture.h"
#if D88EXTRACT_HAVE_ARCHIVES
#include "archive_builder.h"
#endif
#include "platform/memory_source.h"
#include "tool/command_line.h"
#include "tool/walk_observer.h"

namespace d88test {
namespace {

// Every step the walk reports, as text: "disk 1 system", "file DRIVER
// complete 2044/2044 failed 7/1", "line 2 info The system disk ...", "end".
class Recorder final : public tool::WalkObserver {
 public:
  void Disk(int32_t index, tool::DiskFinding finding) override {
    static const char* const names[] = {"system", "scenario", "campaign",
                                        "no-id", "other"};
    steps.push_back("disk " + std::to_string(index) + " " +
                    names[static_cast<int>(finding)]);
  }
  void File(const tool::FileAccount& file) override {
    static const char* const results[] = {"complete", "missing", "incomplete",
                                          "write-failed"};
    std::string step = std::string("file ") + file.name + " " +
                       results[static_cast<int>(file.result)] + " " +
                       std::to_string(file.kept) + "/" +
                       std::to_string(file.size);
    if (file.report.Failed())
      step += " failed " + std::to_string(file.report.failedTrack) + "/" +
              std::to_string(file.report.failedSector);
    steps.push_back(step);
  }
  void EndImage(bool moreDisks, bool readFailed, bool truncated) override {
    steps.push_back(std::string("end") + (moreDisks ? " more" : "") +
                    (readFailed ? " failed" : "") + (truncated ? " cut" : ""));
  }
  void Line(int32_t stream, const char* bytes, size_t length,
            tool::Severity severity, const char* english,
            bool /*ofFile*/) override {
    lines += std::string(bytes, length);
    steps.push_back(
        "line " + std::to_string(stream) +
        (severity == tool::Severity::Problem ? " problem " : " info ") +
        english);
  }
  std::vector<std::string> steps;
  std::string lines;  // every line's bytes, in order
};

class RunAccountTest : public ToolTest {
 protected:
  // Runs the walk in this process on `bytes` with the recorder listening,
  // and once more without: both runs must print and write the same.
  RunResult Walk(const std::vector<uint8_t>& bytes) {
    platform::MemorySource source(bytes.data(), bytes.size());
    TempDir quiet;
    TempDir listened;
    const RunResult unheard = RunWalkInProcess(quiet.path(), source);
    tool::SetWalkObserver(&recorder);
    const RunResult heard = RunWalkInProcess(listened.path(), source);
    tool::SetWalkObserver(nullptr);
    EXPECT_EQ(heard.status, unheard.status);
    EXPECT_EQ(heard.out, unheard.out);
    EXPECT_EQ(heard.err, unheard.err);
    EXPECT_EQ(listened.List(), quiet.List());
    // The lines the account carries are those the tool wrote.
    EXPECT_EQ(recorder.lines.size(), heard.out.size() + heard.err.size());
    return heard;
  }
  bool Has(const std::string& step) const {
    for (const std::string& s : recorder.steps)
      if (s == step) return true;
    return false;
  }
  Recorder recorder;
};

TEST_F(RunAccountTest, EachDiskIsNamedWithItsFilesAndLines) {
  ImageBuilder built;
  built.AddDisk(StandardDisk(Kind::Unknown));
  Disk noId = StandardDisk(Kind::Unknown);
  noId.RemoveSector(75, 1);
  built.AddDisk(noId);
  built.AddDisk(StandardDisk(Kind::Scenario));
  EXPECT_EQ(Walk(built.Build()).status, 0);
  const std::vector<std::string>& steps = recorder.steps;
  ASSERT_GE(steps.size(), 5u);
  EXPECT_EQ(steps[0], "disk 0 other");
  EXPECT_EQ(steps[1], "disk 1 no-id");
  EXPECT_EQ(steps[2], "disk 2 scenario");
  EXPECT_EQ(steps[3], "line 2 info The scenario disk was recognised.\n");
  EXPECT_EQ(steps[4], "line 1 info cutting ... MUS100\n");
  EXPECT_EQ(steps[5], "file MUS100 complete 764/764");
  EXPECT_EQ(steps.back(), "end");
}

TEST_F(RunAccountTest, ProblemsAreNamedByFileAndInEnglish) {
  struct Case {
    const char* what;
    void (*damage)(Disk&);
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a DRIVER sector marked as a failed read",
       [](Disk& disk) { disk.Find(7, 1)->status = 0xB0; },
       {"file DRIVER complete 2044/2044 failed 7/1",
        "line 2 problem DRIVER has a sector that the dump records as a read "
        "error (track 7, sector 1).\n"}},
      {"MUS003 breaks off after its first sector",
       [](Disk& disk) { disk.RemoveSector(44, 14); },
       {"file MUS003 incomplete 252/508",
        "line 2 problem MUS003 could be read only in part (252 / 508 "
        "bytes).\n"}},
      {"MUS000 has no first sector",
       [](Disk& disk) { disk.RemoveSector(17, 1); },
       {"file MUS000 missing 0/1532",
        "line 2 problem MUS000 could not be read.\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.steps.clear();
    recorder.lines.clear();
    ImageBuilder built;
    c.damage(built.AddDisk(StandardDisk(Kind::System)));
    EXPECT_EQ(Walk(built.Build()).status, 1);
    for (const std::string& step : c.expected) EXPECT_TRUE(Has(step)) << step;
  }
}

TEST_F(RunAccountTest, ACutImageEndsCutWithTheCampaignDiskUnidentified) {
  ImageBuilder built;
  built.AddDisk(StandardDisk(Kind::System));
  built.AddDisk(StandardDisk(Kind::Campaign));
  std::vector<DiskLayout> layout;
  std::vector<uint8_t> bytes = built.Build(&layout);
  bytes.resize(layout[1].records[75][0]);  // before its identification
  EXPECT_EQ(Walk(bytes).status, 1);
  EXPECT_TRUE(Has("disk 1 no-id"));
  EXPECT_TRUE(Has("line 2 problem The file could not be read to its end.\n"));
  EXPECT_EQ(recorder.steps.back(), "end cut");
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// The account of a run on `image` as d88extract_run writes it, one event a
// line without the commas between them; `status` the run's exit status.
// `mapImage` and `mapDisk` as RunAccount::Start takes them.
std::vector<std::string> AccountOf(const std::vector<uint8_t>& image,
                                   int* status, int32_t mapImage = -1,
                                   int32_t mapDisk = -1) {
  TempDir dir;
  const std::filesystem::path imagePath = dir / "set.d88";
  const std::filesystem::path accountPath = dir / "account.json";
  EXPECT_TRUE(WriteFile(imagePath, image));
  static page::RunAccount account;
  // Binary, so that Windows writes the line ends the browser's build does.
  std::FILE* out = std::fopen(accountPath.string().c_str(), "wb");
  if (out == nullptr) return {};
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  account.Start(out, nullptr, mapImage, mapDisk);
  tool::SetWalkObserver(&account);
  const std::filesystem::path program = "d88extract";
  const platform::PathChar* const argv[] = {program.c_str(), imagePath.c_str(),
                                            nullptr};
  *status = tool::RunTool(2, argv, "d88extract");
  tool::SetWalkObserver(nullptr);
  EXPECT_TRUE(account.Finish());
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  std::filesystem::current_path(before);
  EXPECT_EQ(std::fclose(out), 0);
  const auto text = ReadFile(accountPath);
  if (!text) return {};
  std::istringstream lines(std::string(text->begin(), text->end()));
  std::vector<std::string> events;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == ',') line.pop_back();
    events.push_back(line);
  }
  return events;
}

// Every event of a run, field by field, as docs/account.md gives them.
TEST(RunAccountJsonTest, EachEventCarriesItsFields) {
  ImageBuilder built;
  Disk& system = built.AddDisk(StandardDisk(Kind::System));
  system.SetName("A\"\\\x82\xa0");  // a quote, a backslash, Shift_JIS
  system.mediaType = 0x10;
  system.Find(7, 1)->status = 0xB0;  // DRIVER's first sector
  Disk noId = StandardDisk(Kind::Unknown);
  noId.RemoveSector(75, 1);
  built.AddDisk(noId);
  int status = 0;
  const std::vector<std::string> events = AccountOf(built.Build(), &status);
  EXPECT_EQ(status, 1);
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events.front(), "{\"events\": [");
  EXPECT_EQ(events.back(), "]}");
  EXPECT_EQ(events[1], "{\"event\": \"image\", \"member\": null}");
  const std::string diskFields =
      "{\"event\": \"disk\", \"index\": 0, \"name\": \"41225c82a0\", "
      "\"media\": 16, \"protected\": false, \"finding\": \"system\", "
      "\"tracksHeld\": 80, \"mapped\": true, \"records\": 1280, \"marked\": 1, "
      "\"twice\": 0, "
      "\"missing\": 0, "
      "\"sectors\": 16, \"tracks\": [";
  ASSERT_EQ(events[2].substr(0, diskFields.size()), diskFields);
  // Tracks 0 to 79, each a string of its 16 cells.
  const std::string tracks = events[2].substr(diskFields.size());
  EXPECT_EQ(tracks.size(), 80 * std::string("\"0123456789abcdef\", ").size());
  EXPECT_EQ(tracks.substr(7 * 20, 18), "\"FOOOOOOOoooooooo\"");
  const std::string progress = Hex("cutting ... DRIVER\n");
  const std::string expected[] = {
      "{\"event\": \"line\", \"stream\": 1, \"severity\": \"info\", "
      "\"bytes\": \"" +
          progress +
          "\", \"english\": \"cutting ... DRIVER\\u000a\", \"ofFile\": false}",
      "{\"event\": \"file\", \"name\": \"DRIVER\", \"result\": \"complete\", "
      "\"kept\": 2044, \"size\": 2044, \"failed\": [7, 1], \"twice\": null}",
      // A disk of no kind is not mapped unless asked for.
      "{\"event\": \"disk\", \"index\": 1, \"name\": \"\", \"media\": 0, "
      "\"protected\": false, \"finding\": \"no-id\", \"tracksHeld\": 80, "
      "\"mapped\": false, "
      "\"records\": 0, \"marked\": 0, \"twice\": 0, \"missing\": 0, "
      "\"sectors\": 16, \"tracks\": []}",
      "{\"event\": \"end\", \"moreDisks\": false, \"readFailed\": false, "
      "\"truncated\": false, \"beyond\": 0, \"next\": null}",
  };
  for (const std::string& event : expected) {
    bool found = false;
    for (const std::string& e : events)
      found = found || e.compare(0, event.size(), event) == 0;
    EXPECT_TRUE(found) << event;
  }
  // A problem line: its bytes as written, its English escaped.
  const std::string english =
      "\"english\": \"DRIVER has a sector that the dump records as a read "
      "error (track 7, sector 1).\\u000a\", \"ofFile\": true}";
  bool named = false;
  for (const std::string& e : events) {
    const bool problem = e.find("\"severity\": \"problem\"") != e.npos;
    named = named || (problem && e.size() > english.size() &&
                      e.substr(e.size() - english.size()) == english);
  }
  EXPECT_TRUE(named);
}

bool Holds(const std::vector<std::string>& events, const std::string& part) {
  for (const std::string& e : events)
    if (e.find(part) != e.npos) return true;
  return false;
}

// Where the 65th disk starts is given, so that the page can run the tool
// again from there; the disks behind the 64th are counted in an archive's
// member, which the page cannot run again, and not in the file itself,
// whose headers the count would read to its end.
TEST(RunAccountJsonTest, TheDisksPassedOverAreCountedFromThe65th) {
  ImageBuilder image;
  for (int i = 0; i < 67; ++i) image.AddDisk(StandardDisk(Kind::Unknown, 1));
  std::vector<DiskLayout> layout;
  const std::vector<uint8_t> bytes = image.Build(&layout);
  const std::string next = std::to_string(layout[64].start);
  int status = 0;
  const std::vector<std::string> events = AccountOf(bytes, &status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Holds(events,
                    "\"moreDisks\": true, \"readFailed\": false, "
                    "\"truncated\": false, \"beyond\": null, "
                    "\"next\": " +
                        next + "}"));
#if D88EXTRACT_HAVE_ARCHIVES
  const std::vector<std::string> member = AccountOf(
      WriteArchive(ArchiveFormat::Zip, {{"set.d88", bytes}}), &status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Holds(member,
                    "\"moreDisks\": true, \"readFailed\": false, "
                    "\"truncated\": false, \"beyond\": 3, "
                    "\"next\": " +
                        next + "}"));
#endif
}

// What the account says of faults that a file or the image as a whole
// shows, field by field.
TEST(RunAccountJsonTest, FaultsCarryTheirFields) {
  const struct {
    const char* what;
    void (*damage)(Disk& disk);
    bool cut;  // the image cut inside a sector a run reads
    const char* part;
  } cases[] = {
      {"a DRIVER sector held twice with other data",
       [](Disk& disk) {
         SectorRecord copy = *disk.Find(7, 2);
         copy.data[5] ^= 1;
         disk.tracks[7].push_back(copy);
       },
       false,
       "{\"event\": \"file\", \"name\": \"DRIVER\", \"result\": "
       "\"complete\", \"kept\": 2044, \"size\": 2044, \"failed\": null, "
       "\"twice\": [7, 2]}"},
      {"a cut image", [](Disk&) {}, true,
       "\"readFailed\": false, \"truncated\": true, \"beyond\": 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuilder built;
    c.damage(built.AddDisk(StandardDisk(Kind::System)));
    std::vector<DiskLayout> layout;
    std::vector<uint8_t> bytes = built.Build(&layout);
    // 100 bytes into a sector that MUS003 reads.
    if (c.cut) bytes.resize(layout[0].records.at(44)[12] + 16 + 100);
    int status = 0;
    const std::vector<std::string> events = AccountOf(bytes, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(Holds(events, c.part)) << c.part;
  }
}

// A disk of no kind is mapped when the page asks for it by its image and
// index, as the set's disks are always.
TEST(RunAccountJsonTest, ADiskOfNoKindIsMappedOnRequest) {
  ImageBuilder built;
  built.AddDisk(StandardDisk(Kind::Unknown));
  built.AddDisk(StandardDisk(Kind::Unknown));
  int status = 0;
  const std::vector<std::string> events =
      AccountOf(built.Build(), &status, 0, 1);
  EXPECT_TRUE(Holds(events,
                    "\"index\": 0, \"name\": \"\", \"media\": 0, "
                    "\"protected\": false, \"finding\": \"other\", "
                    "\"tracksHeld\": 80, \"mapped\": false"));
  EXPECT_TRUE(Holds(events,
                    "\"index\": 1, \"name\": \"\", \"media\": 0, "
                    "\"protected\": false, \"finding\": \"other\", "
                    "\"tracksHeld\": 80, \"mapped\": true, \"records\": 1280"));
}

}  // namespace
}  // namespace d88test
