// The row of each kind of the set: its place, its signature, and the finding
// the observer is told of it.
#include "tool/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tool/walk_observer.h"

namespace d88test {
namespace {

TEST(CatalogueTest, EachKindHasItsOwnRow) {
  struct Case {
    tool::DiskKind kind;
    const char* accountName;
    tool::MessageId message;
  };
  const Case cases[] = {
      {tool::DiskKind::System, "system", tool::MessageId::SystemDiskMessage},
      {tool::DiskKind::Scenario, "scenario",
       tool::MessageId::ScenarioDiskMessage},
      {tool::DiskKind::Campaign, "campaign",
       tool::MessageId::CampaignDiskMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accountName);
    const tool::DiskKindRow& row = tool::KindRow(c.kind);
    EXPECT_EQ(row.kind, c.kind);
    EXPECT_EQ(std::string(row.accountName), c.accountName);
    EXPECT_EQ(row.message, c.message);
    tool::DiskKind kind = tool::DiskKind::System;
    ASSERT_TRUE(tool::KindOf(tool::FindingOf(c.kind), &kind));
    EXPECT_EQ(kind, c.kind);

    // The signature, and nothing else, makes the kind; with its last byte
    // changed the sector is none of the set's.
    uint8_t sector[tool::IdSectorSize] = {};
    std::memcpy(sector, row.signature, static_cast<size_t>(row.signatureSize));
    kind = c.kind == tool::DiskKind::System ? tool::DiskKind::Campaign
                                            : tool::DiskKind::System;
    ASSERT_TRUE(tool::RecognizeDisk(sector, &kind));
    EXPECT_EQ(kind, c.kind);
    sector[row.signatureSize - 1] ^= 0xFF;
    EXPECT_FALSE(tool::RecognizeDisk(sector, &kind));
  }
  // Findings of no kind leave it as it was.
  for (const tool::DiskFinding finding :
       {tool::DiskFinding::NoIdSector, tool::DiskFinding::OtherBytes}) {
    tool::DiskKind kind = tool::DiskKind::Scenario;
    EXPECT_FALSE(tool::KindOf(finding, &kind));
    EXPECT_EQ(kind, tool::DiskKind::Scenario);
  }
}

TEST(CatalogueTest, ARunCoversTheSectorsOfItsHeaderAndBytes) {
  // 4 + 1532 bytes: six sectors, from sector 13 of track 25 on into track 26.
  const tool::FileEntry entry = {25, 13, 1532};
  EXPECT_FALSE(tool::RunCovers(entry, 25, 12));
  for (int32_t r = 13; r <= 16; ++r) EXPECT_TRUE(tool::RunCovers(entry, 25, r));
  EXPECT_TRUE(tool::RunCovers(entry, 26, 1));
  EXPECT_TRUE(tool::RunCovers(entry, 26, 2));
  EXPECT_FALSE(tool::RunCovers(entry, 26, 3));
  // Sectors outside 1 to 16 are in no run, whatever they would count as.
  EXPECT_FALSE(tool::RunCovers(entry, 25, 17));
  EXPECT_FALSE(tool::RunCovers(entry, 26, 0));
  // 4 + 252 bytes fill one sector.
  const tool::FileEntry one = {52, 16, 252};
  EXPECT_TRUE(tool::RunCovers(one, 52, 16));
  EXPECT_FALSE(tool::RunCovers(one, 53, 1));
}

TEST(CatalogueTest, EachKindsFilesInTheOrderTheyAreCut) {
  struct Case {
    tool::DiskKind kind;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {tool::DiskKind::System,
       {"DRIVER", "MUS000", "MUS001", "MUS002", "MUS003", "MUS004", "MUS005"}},
      {tool::DiskKind::Scenario,
       {"MUS100", "MUS101", "MUS102", "MUS103", "MUS104", "MUS105", "MUS106",
        "MUS107", "MUS108"}},
      {tool::DiskKind::Campaign,
       {"MUS200", "MUS201", "MUS202", "MUS203", "MUS204", "MUS205", "MUS206",
        "MUS207"}},
  };
  for (const Case& c : cases) {
    const tool::DiskKindRow& row = tool::KindRow(c.kind);
    SCOPED_TRACE(row.accountName);
    tool::CataloguedFile files[tool::MaxKindFiles];
    const int32_t count = tool::CataloguedFiles(c.kind, files);
    ASSERT_EQ(count, static_cast<int32_t>(c.names.size()));
    const int32_t lead = row.lead != nullptr ? 1 : 0;
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(std::string(files[i].name), c.names[i]);
      const tool::FileEntry& entry = i < lead ? *row.lead : row.table[i - lead];
      EXPECT_EQ(files[i].entry.track, entry.track);
      EXPECT_EQ(files[i].entry.sector, entry.sector);
      EXPECT_EQ(files[i].entry.size, entry.size);
    }
  }
}

}  // namespace
}  // namespace d88test
