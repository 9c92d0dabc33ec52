#include "tool/message_table.h"

#include <cstring>

#include "tool/messages.h"

namespace tool {

namespace {

// Every Japanese message; a recognition is news, everything else a reason
// for status 1.
const MessageEntry Table[] = {
    {OpenFailedMessage, OpenFailedMessageEnglish, Severity::Problem, false},
    {ImageReadFailedMessage, ImageReadFailedMessageEnglish, Severity::Problem,
     false},
    {NoImageInArchiveMessage, NoImageInArchiveMessageEnglish, Severity::Problem,
     false},
    {ArchiveTooLargeMessage, ArchiveTooLargeMessageEnglish, Severity::Problem,
     false},
    {NoArchiveSupportMessage, NoArchiveSupportMessageEnglish, Severity::Problem,
     false},
    {UnknownArchiveFormatMessage, UnknownArchiveFormatMessageEnglish,
     Severity::Problem, false},
    {EncryptedArchiveMessage, EncryptedArchiveMessageEnglish, Severity::Problem,
     false},
    {NestedArchiveMessage, NestedArchiveMessageEnglish, Severity::Problem,
     false},
    {TooManyDisksMessage, TooManyDisksMessageEnglish, Severity::Problem, false},
    {SystemDiskMessage, SystemDiskMessageEnglish, Severity::Info, false},
    {ScenarioDiskMessage, ScenarioDiskMessageEnglish, Severity::Info, false},
    {CampaignDiskMessage, CampaignDiskMessageEnglish, Severity::Info, false},
    {FileMissingFormat, FileMissingFormatEnglish, Severity::Problem, true},
    {FileIncompleteFormat, FileIncompleteFormatEnglish, Severity::Problem,
     true},
    {FailedSectorFormat, FailedSectorFormatEnglish, Severity::Problem, true},
    {DuplicateSectorFormat, DuplicateSectorFormatEnglish, Severity::Problem,
     true},
    {WriteFailedFormat, WriteFailedFormatEnglish, Severity::Problem, true},
};

}  // namespace

const MessageEntry* FindMessage(const char* text) {
  // By content: each file that includes messages.h has its own copy.
  for (const MessageEntry& entry : Table)
    if (std::strcmp(entry.text, text) == 0) return &entry;
  return nullptr;
}

}  // namespace tool
