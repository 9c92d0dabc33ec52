// The picture of a disk that the page draws: what each cell says of the
// image and of a run's needs.
#include "page/disk_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_builder.h"
#include "platform/memory_source.h"

namespace d88test {
namespace {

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
  platform::MemorySource source(bytes.data(), bytes.size());
  static d88::D88Image reader;
  ASSERT_TRUE(reader.Open(source));
  ASSERT_TRUE(reader.SelectDisk(0));
  static page::DiskMapper mapper;
  const tool::DiskKind kind = tool::DiskKind::System;
  const page::DiskMap& map = mapper.Map(reader, &kind);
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
  platform::MemorySource otherSource(other.data(), other.size());
  ASSERT_TRUE(reader.Open(otherSource));
  ASSERT_TRUE(reader.SelectDisk(0));
  EXPECT_EQ(mapper.Map(reader, &kind).cells[20][0], 'M');
  // The next disk's map starts afresh: a disk of none of the kinds, where
  // only the identification sector is needed.
  ASSERT_TRUE(reader.Open(source));
  ASSERT_TRUE(reader.SelectDisk(0));
  mapper.Map(reader, nullptr);
  EXPECT_EQ(map.cells[7][0], 'f');
  EXPECT_EQ(map.cells[17][1], '.');
  EXPECT_EQ(map.cells[20][0], 'o');
  EXPECT_EQ(map.missing, 0);
}

// Faults the map must draw as such, each on one cell of a system disk.
TEST(DiskMapTest, EachFaultIsDrawnInItsCell) {
  const struct {
    const char* what;
    int track, r;
    // Damages the disk, or the built bytes (`layout` gives where each
    // record starts).
    void (*damage)(Disk& disk);
    size_t (*cutAt)(const std::vector<DiskLayout>& layout);
    char cell;
  } cases[] = {
      {"a sector cut 100 bytes into its data", 75, 1, nullptr,
       [](const std::vector<DiskLayout>& layout) {
         return layout[0].records.at(75)[0] + 16 + 100;
       },
       'C'},
      {"a sector of head 0 on an odd track, where a run asks for head 1", 7, 1,
       [](Disk& disk) { disk.Find(7, 1)->h = 0; }, nullptr, 'M'},
      {"a sector of the next cylinder", 20, 3,
       [](Disk& disk) { disk.Find(20, 3)->c = 11; }, nullptr, 'M'},
      {"a sector held twice with other data", 17, 2,
       [](Disk& disk) {
         SectorRecord copy = *disk.Find(17, 2);
         copy.data[0] ^= 1;
         disk.tracks[17].push_back(copy);
       },
       nullptr, 'D'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuilder built;
    Disk& disk = built.AddDisk(StandardDisk(Kind::System));
    if (c.damage != nullptr) c.damage(disk);
    std::vector<DiskLayout> layout;
    std::vector<uint8_t> bytes = built.Build(&layout);
    if (c.cutAt != nullptr) bytes.resize(c.cutAt(layout));
    platform::MemorySource source(bytes.data(), bytes.size());
    static d88::D88Image reader;
    ASSERT_TRUE(reader.Open(source));
    ASSERT_TRUE(reader.SelectDisk(0));
    static page::DiskMapper mapper;
    const tool::DiskKind kind = tool::DiskKind::System;
    const page::DiskMap& map = mapper.Map(reader, &kind);
    ASSERT_GT(map.tracks, c.track);
    EXPECT_EQ(map.cells[c.track][c.r - 1], c.cell);
  }
}

}  // namespace
}  // namespace d88test
