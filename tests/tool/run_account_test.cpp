// The walk's account of a run, as the page receives it: which disk was
// what, which file came from it and how complete, every line with its
// severity and English text, and the picture of each disk. Listening
// changes nothing the tool prints, writes or returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88/memory_source.h"
#include "tool/disk_map.h"
#include "tool/walk_observer.h"
#include "tool_fixture.h"

namespace testimage {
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
    d88::MemorySource source(bytes.data(), bytes.size());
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

TEST(DiskMapTest, CellsShowWhatTheDumpHoldsAndWhatARunNeeds) {
  ImageBuilder built;
  Disk& disk = built.AddDisk(StandardDisk(Kind::System));
  disk.Find(7, 1)->status = 0xB0;  // DRIVER's first sector
  disk.RemoveSector(17, 2);        // inside MUS000
  SectorRecord copy = *disk.Find(30, 4);
  copy.data[9] ^= 1;
  disk.tracks[30].push_back(copy);  // no file's sector, held twice
  disk.tracks[79].push_back(SectorRecord{});
  disk.tracks[79].back().r = 20;
  disk.tracks[79].back().data.assign(256, 0);
  const std::vector<uint8_t> bytes = built.Build();
  d88::MemorySource source(bytes.data(), bytes.size());
  static d88::D88Image reader;
  ASSERT_TRUE(reader.Open(source));
  ASSERT_TRUE(reader.SelectDisk(0));
  static tool::DiskMap map;
  const tool::DiskKind kind = tool::DiskKind::System;
  tool::MapDisk(reader, &kind, &map);
  EXPECT_EQ(map.tracks, 80);
  EXPECT_EQ(map.sectors, 20);
  EXPECT_EQ(map.marked, 1);
  EXPECT_EQ(map.twice, 2);
  EXPECT_EQ(map.missing, 1);
  EXPECT_EQ(std::string(map.cells[7]), "FOOOOOOOoooooooo....");
  EXPECT_EQ(std::string(map.cells[17]).substr(0, 3), "OMO");
  EXPECT_EQ(map.cells[30][3], 'd');
  EXPECT_EQ(map.cells[75][0], 'O');
  EXPECT_EQ(map.cells[79][19], 'o');
  // A sector of the number needed, but of another size code, is not it.
  disk.Find(20, 1)->n = 0;
  const std::vector<uint8_t> other = built.Build();
  d88::MemorySource otherSource(other.data(), other.size());
  ASSERT_TRUE(reader.Open(otherSource));
  ASSERT_TRUE(reader.SelectDisk(0));
  tool::MapDisk(reader, &kind, &map);
  EXPECT_EQ(map.cells[20][0], 'M');
  ASSERT_TRUE(reader.Open(source));
  ASSERT_TRUE(reader.SelectDisk(0));
  // A disk of none of the kinds: only the identification sector is needed.
  tool::MapDisk(reader, nullptr, &map);
  EXPECT_EQ(map.cells[7][0], 'f');
  EXPECT_EQ(map.cells[17][1], '.');
  EXPECT_EQ(map.missing, 0);
}

}  // namespace
}  // namespace testimage
