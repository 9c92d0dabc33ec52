// The row of each kind of the set: its place, its signature, and the finding
// the observer is told of it.
#include "tool/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tool/walk_observer.h"

namespace d88test {
namespace {

TEST(CatalogueTest, EachKindHasItsOwnRow) {
  struct Case {
    tool::DiskKind kind;
    tool::DiskFinding finding;
    const char* accountName;
    tool::MessageId message;
  };
  const Case cases[] = {
      {tool::DiskKind::System, tool::DiskFinding::System, "system",
       tool::MessageId::SystemDiskMessage},
      {tool::DiskKind::Scenario, tool::DiskFinding::Scenario, "scenario",
       tool::MessageId::ScenarioDiskMessage},
      {tool::DiskKind::Campaign, tool::DiskFinding::Campaign, "campaign",
       tool::MessageId::CampaignDiskMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accountName);
    const tool::DiskKindRow& row = tool::KindRow(c.kind);
    EXPECT_EQ(row.kind, c.kind);
    EXPECT_EQ(row.finding, c.finding);
    EXPECT_EQ(std::string(row.accountName), c.accountName);
    EXPECT_EQ(row.message, c.message);
    EXPECT_EQ(tool::FindingOf(c.kind), c.finding);
    tool::DiskKind kind = tool::DiskKind::System;
    ASSERT_TRUE(tool::KindOf(c.finding, &kind));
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

}  // namespace
}  // namespace d88test
