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

// The recognitions and the closing lines of a dropped run are news; every
// other message makes the status 1.
bool IsNews(tool::MessageId id) {
  return id == tool::MessageId::SystemDiskMessage ||
         id == tool::MessageId::ScenarioDiskMessage ||
         id == tool::MessageId::CampaignDiskMessage ||
         id == tool::MessageId::FilesWrittenFormat ||
         id == tool::MessageId::PressEnterMessage;
}

TEST(MessageTableTest, EveryRowFitsHowItIsWritten) {
  for (int32_t i = 0; i < tool::MessageCount; ++i) {
    SCOPED_TRACE(i);
    const auto id = static_cast<tool::MessageId>(i);
    const tool::MessageEntry& entry = tool::MessageOf(id);
    const std::string conversions = Conversions(entry.text);
    EXPECT_EQ(Conversions(entry.english), conversions);
    // WriteFileMessage gives the name, and two numbers or none; the count
    // of a dropped run comes with its folder.
    if (entry.ofFile)
      EXPECT_TRUE(conversions == "%s" || conversions == "%s%d%d")
          << conversions;
    else if (id == tool::MessageId::FilesWrittenFormat)
      EXPECT_EQ(conversions, "%d%s");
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
