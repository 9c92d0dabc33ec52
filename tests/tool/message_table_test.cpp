// The table of the run's messages: each row's conversions fit the way the
// writer formats it, and its English has the same ones.
#include "tool/message_table.h"

#include <gtest/gtest.h>

#include <string>

namespace d88test {
namespace {

// The conversions of a printf format, in order ("%s%d%d").
std::string Conversions(const char* format) {
  std::string found;
  for (const char* c = format; *c != '\0'; ++c) {
    if (*c != '%') continue;
    ++c;
    found += '%';
    found += *c;
    if (*c == '\0') break;
  }
  return found;
}

// The lines of a dropped run's window that give what their conversions
// say, and whether each is news.
struct WindowLine {
  tool::MessageId id;
  const char* conversions;
  bool news;
};
using Id = tool::MessageId;
constexpr WindowLine WindowLines[] = {
    {Id::FilesWrittenFormat, "%d%s", true},
    {Id::DroppedOpenFailedFormat, "%s", false},
    {Id::DroppedFolderFormat, "%s", false},
    {Id::DroppedImageFailedFormat, "%s", false},
    {Id::DroppedNoDiskFormat, "%s", true},
    {Id::FolderRefusedFormat, "%s", false},
    {Id::FolderFullFormat, "%s", false},
    {Id::DumpsMergedFormat, "%d", true},
    {Id::MergePlaceFormat, "%s%d%d", true},
    {Id::MergeNoFilePlaceFormat, "%d%d", true},
    {Id::SectorMendedFormat, "%s%s", true},
    {Id::MoreMendedFormat, "%d", true},
    {Id::SectorConflictFormat, "%s%s%s", true},
    {Id::SectorOneToOneFormat, "%s%s", false},
    {Id::MoreConflictsFormat, "%d", true},
    {Id::MergeFailedFormat, "%d", false},
    {Id::FilesWrittenFailedFormat, "%d%s", true},
};

const WindowLine* WindowLineOf(tool::MessageId id) {
  for (const WindowLine& line : WindowLines)
    if (line.id == id) return &line;
  return nullptr;
}

// The recognitions, the closing lines of a dropped run and its window's
// lines of news are news; every other message makes the status 1.
bool IsNews(tool::MessageId id) {
  const WindowLine* line = WindowLineOf(id);
  return id == tool::MessageId::SystemDiskMessage ||
         id == tool::MessageId::ScenarioDiskMessage ||
         id == tool::MessageId::CampaignDiskMessage ||
         id == tool::MessageId::PressEnterMessage ||
         (line != nullptr && line->news);
}

TEST(MessageTableTest, EveryRowFitsHowItIsWritten) {
  for (int32_t i = 0; i < tool::MessageCount; ++i) {
    SCOPED_TRACE(i);
    const auto id = static_cast<tool::MessageId>(i);
    const tool::MessageEntry& entry = tool::MessageOf(id);
    const std::string conversions = Conversions(entry.text);
    EXPECT_EQ(Conversions(entry.english), conversions);
    // WriteFileMessage gives the name, and two numbers or none; a window
    // line gives its own values.
    if (entry.ofFile)
      EXPECT_TRUE(conversions == "%s" || conversions == "%s%d%d")
          << conversions;
    else if (WindowLineOf(id) != nullptr)
      EXPECT_EQ(conversions, WindowLineOf(id)->conversions);
    else
      EXPECT_EQ(conversions, "");
    EXPECT_EQ(entry.severity,
              IsNews(id) ? tool::Severity::Info : tool::Severity::Problem);
    // Japanese beside its English.
    EXPECT_NE(std::string(entry.text), std::string(entry.english));
  }
}

// The page's account gives these beside the Japanese.
TEST(MessageTableTest, EachRecognitionHasItsKindsEnglish) {
  const struct {
    tool::MessageId id;
    const char* english;
  } cases[] = {
      {tool::MessageId::SystemDiskMessage, "The system disk was recognised.\n"},
      {tool::MessageId::ScenarioDiskMessage,
       "The scenario disk was recognised.\n"},
      {tool::MessageId::CampaignDiskMessage,
       "The campaign disk was recognised.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(std::string(tool::MessageOf(c.id).english), c.english);
  }
}

}  // namespace
}  // namespace d88test
