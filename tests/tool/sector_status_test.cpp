// The dump's own verdict on its sectors: a file built from a sector that
// the dump records as failed, or held twice with other bytes, is still
// written with the image's bytes, but named, and the run ends with status
// 1. What the dump records as read fine or deleted, and copies that agree,
// change nothing.
#include <gtest/gtest.h>

#include <functional>

#include "tool_fixture.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

class SectorStatusTest : public ToolTest {
 protected:
  // Runs the tool on the system disk after `damage`, and expects every
  // file as the disk stores it, standard error as the recognition message
  // and then `messages`, and `status`.
  void ExpectRun(const std::function<void(Disk&)>& damage,
                 const std::string& messages, int status) {
    ImageBuilder built;
    Disk& disk = built.AddDisk(StandardDisk(Kind::System));
    damage(disk);
    const RunResult run = Run(built.Build());
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.err, SystemDiskMessage + messages);
    // Every file is written all the same, with the first copy's bytes.
    std::vector<std::string> names;
    for (const CatalogueFile& file : CatalogueOf(Kind::System)) {
      names.push_back(file.name);
      EXPECT_EQ(Output(file.name), ExpectedFile(disk, file)) << file.name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(work.List(), names);
  }
};

// MUS002 runs from sector 13 of track 25 to sector 2 of track 26.
TEST_F(SectorStatusTest, FileWithAFailedSectorIsWrittenAndNamed) {
  struct Case {
    const char* what;
    uint8_t status;
    int track;
    int r;
  };
  const Case cases[] = {
      {"data CRC error in the first sector", 0xB0, 25, 13},
      {"ID CRC error in a middle sector", 0xA0, 25, 15},
      {"no address mark in the last sector", 0xE0, 26, 2},
      {"no data mark where the run crosses to the next track", 0xF0, 26, 1},
      {"another drive failure", 0x20, 25, 14},
      {"another BIOS failure", 0xD0, 25, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRun([&](Disk& disk) { disk.Find(c.track, c.r)->status = c.status; },
              FailedSectorMessage("MUS002", c.track, c.r), 1);
    for (const std::string& name : work.List()) fs::remove(work / name);
  }
}

TEST_F(SectorStatusTest, WhatTheDumpReadFineIsThePlainRun) {
  const std::pair<const char*, std::function<void(Disk&)>> cases[] = {
      {"deleted data by its status",
       [](Disk& disk) { disk.Find(25, 14)->status = 0x10; }},
      {"deleted data by its mark",
       [](Disk& disk) { disk.Find(25, 14)->deletedMark = 0x10; }},
      {"a failed sector outside every file",
       [](Disk& disk) { disk.Find(30, 1)->status = 0xB0; }},
      {"a failed identification sector still recognises the disk",
       [](Disk& disk) { disk.Find(75, 1)->status = 0xB0; }},
      {"an identical copy later on the track",
       [](Disk& disk) { disk.tracks[25].push_back(*disk.Find(25, 14)); }},
      {"a copy that differs only in its status",
       [](Disk& disk) {
         SectorRecord copy = *disk.Find(25, 14);
         copy.status = 0xB0;
         disk.tracks[25].push_back(copy);
       }},
      {"a copy with other bytes on another track",
       [](Disk& disk) {
         SectorRecord copy = *disk.Find(25, 14);
         copy.data[0] ^= 0xFF;
         disk.tracks[30].push_back(copy);
       }},
      {"one at the next track's start, behind records whose count lies",
       [](Disk& disk) {
         SectorRecord copy = *disk.Find(25, 14);
         copy.data[0] ^= 0xFF;
         for (SectorRecord& record : disk.tracks[25]) record.sectorCount = 40;
         disk.tracks[26].insert(disk.tracks[26].begin(), copy);
       }},
  };
  for (const auto& [what, damage] : cases) {
    SCOPED_TRACE(what);
    ExpectRun(damage, "", 0);
    for (const std::string& name : work.List()) fs::remove(work / name);
  }
}

// The first copy is the one written, whichever looks better; the run says
// that another exists.
TEST_F(SectorStatusTest, CopyWithOtherDataIsNamed) {
  const std::pair<const char*, std::function<void(Disk&)>> cases[] = {
      {"other bytes",
       [](Disk& disk) {
         SectorRecord copy = *disk.Find(25, 14);
         copy.data[200] ^= 0x01;
         disk.tracks[25].push_back(copy);
       }},
      {"another data length",
       [](Disk& disk) {
         SectorRecord copy = *disk.Find(25, 14);
         copy.data.resize(128);
         disk.tracks[25].insert(disk.tracks[25].begin() + 14, copy);
       }},
      {"a longer copy whose bytes agree as far as the read delivers them",
       [](Disk& disk) {
         SectorRecord copy = *disk.Find(25, 14);
         copy.data.resize(512, 0x00);
         disk.tracks[25].push_back(copy);
       }},
  };
  for (const auto& [what, damage] : cases) {
    SCOPED_TRACE(what);
    ExpectRun(damage, DuplicateSectorMessage("MUS002", 25, 14), 1);
    for (const std::string& name : work.List()) fs::remove(work / name);
  }
}

// Several failed sectors in one file give one line, naming the first; a
// file with both gives both lines.
TEST_F(SectorStatusTest, OneLinePerKindAndFile) {
  ExpectRun(
      [](Disk& disk) {
        for (int r = 13; r <= 16; ++r) disk.Find(25, r)->status = 0xB0;
        disk.Find(26, 2)->status = 0xA0;
      },
      FailedSectorMessage("MUS002", 25, 13), 1);
  for (const std::string& name : work.List()) fs::remove(work / name);
  ExpectRun(
      [](Disk& disk) {
        disk.Find(26, 1)->status = 0xB0;
        SectorRecord copy = *disk.Find(25, 16);
        copy.data[0] ^= 0x01;
        disk.tracks[25].push_back(copy);
      },
      FailedSectorMessage("MUS002", 26, 1) +
          DuplicateSectorMessage("MUS002", 25, 16),
      1);
}

}  // namespace
}  // namespace d88test
