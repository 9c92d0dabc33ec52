#include "tool/message_table.h"

#include <cstring>

#include "tool/messages.h"

namespace tool {

namespace {

// Every Japanese message; a recognition is news, everything else a reason
// for status 1.
const MessageEntry Table[] = {
    {OpenFailedMessage, OpenFailedMessageEnglish, Severity::Problem},
    {ImageReadFailedMessage, ImageReadFailedMessageEnglish, Severity::Problem},
    {NoImageInArchiveMessage, NoImageInArchiveMessageEnglish,
     Severity::Problem},
    {ArchiveTooLargeMessage, ArchiveTooLargeMessageEnglish, Severity::Problem},
    {NoArchiveSupportMessage, NoArchiveSupportMessageEnglish,
     Severity::Problem},
    {UnknownArchiveFormatMessage, UnknownArchiveFormatMessageEnglish,
     Severity::Problem},
    {EncryptedArchiveMessage, EncryptedArchiveMessageEnglish,
     Severity::Problem},
    {NestedArchiveMessage, NestedArchiveMessageEnglish, Severity::Problem},
    {TooManyDisksMessage, TooManyDisksMessageEnglish, Severity::Problem},
    {SystemDiskMessage, SystemDiskMessageEnglish, Severity::Info},
    {ScenarioDiskMessage, ScenarioDiskMessageEnglish, Severity::Info},
    {CampaignDiskMessage, CampaignDiskMessageEnglish, Severity::Info},
    {FileMissingFormat, FileMissingFormatEnglish, Severity::Problem},
    {FileIncompleteFormat, FileIncompleteFormatEnglish, Severity::Problem},
    {FailedSectorFormat, FailedSectorFormatEnglish, Severity::Problem},
    {DuplicateSectorFormat, DuplicateSectorFormatEnglish, Severity::Problem},
    {WriteFailedFormat, WriteFailedFormatEnglish, Severity::Problem},
};

}  // namespace

const MessageEntry* FindMessage(const char* text) {
  // By content: each file that includes messages.h has its own copy.
  for (const MessageEntry& entry : Table)
    if (std::strcmp(entry.text, text) == 0) return &entry;
  return nullptr;
}

}  // namespace tool
