// Messages reach a person in the terminal's own encoding, and reach every
// pipe and file as their exact Shift_JIS bytes.
#include "tool/message_writer.h"

#include <gtest/gtest.h>

#include "tool/messages.h"
#include "tool_fixture.h"

namespace testimage {
namespace {

#ifndef _WIN32

// The UTF-8 of the messages, written as escapes so that the source file's
// encoding cannot change them.
// "シナリオディスクを認識しました.\n"
const std::string ScenarioDiskUtf8 =
    "\xE3\x82\xB7\xE3\x83\x8A\xE3\x83\xAA\xE3\x82\xAA\xE3\x83\x87\xE3\x82\xA3"
    "\xE3\x82\xB9\xE3\x82\xAF\xE3\x82\x92\xE8\xAA\x8D\xE8\xAD\x98\xE3\x81\x97"
    "\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F.\n";
// "ファイルをオープンできません.\n"
const std::string OpenFailedUtf8 =
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAA"
    "\xE3\x83\xBC\xE3\x83\x97\xE3\x83\xB3\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE"
    "\xE3\x81\x9B\xE3\x82\x93.\n";
// "NAME を読めませんでした.\n"
std::string FileMissingUtf8(const std::string& name) {
  return name +
         " \xE3\x82\x92\xE8\xAA\xAD\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82"
         "\x93\xE3\x81\xA7\xE3\x81\x97\xE3\x81\x9F.\n";
}

TEST(ConvertMessageTest, ConvertsWholeMessagesOrNothing) {
  struct Case {
    const char* what;
    std::string text;
    const char* codeset;
    size_t capacity;
    std::string expected;  // empty: the text goes out unchanged
  };
  const Case cases[] = {
      {"UTF-8", OpenFailedMessage, "UTF-8", 512, OpenFailedUtf8},
      {"UTF-8 spelled utf8", OpenFailedMessage, "utf8", 512, OpenFailedUtf8},
      {"EUC-JP", OpenFailedMessage, "EUC-JP", 512,
       "\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\xA4\xF2\xA5\xAA\xA1\xBC\xA5\xD7\xA5"
       "\xF3"
       "\xA4\xC7\xA4\xAD\xA4\xDE\xA4\xBB\xA4\xF3.\n"},
      {"Shift_JIS itself", OpenFailedMessage, "SHIFT_JIS", 512, ""},
      {"CP932 itself", OpenFailedMessage, "CP932", 512, ""},
      {"the C locale's ASCII", OpenFailedMessage, "ANSI_X3.4-1968", 512, ""},
      {"an encoding without the characters", OpenFailedMessage, "ISO-8859-1",
       512, ""},
      {"an unknown encoding", OpenFailedMessage, "NO-SUCH-CODESET", 512, ""},
      {"a text cut inside a character", "MUS100 \x82", "UTF-8", 512, ""},
      {"no room for all of it", OpenFailedMessage, "UTF-8", 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char out[512];
    const size_t size = ConvertMessage(c.text.data(), c.text.size(), c.codeset,
                                       out, c.capacity);
    EXPECT_EQ(std::string(out, size), c.expected);
  }
}

class TerminalMessageTest : public ToolTest {};

// The tool run with standard error on a terminal or a file, under a
// locale: what arrives there, and what arrives on standard output.
TEST_F(TerminalMessageTest, TerminalGetsItsEncodingAndFilesTheBytes) {
  Disk& disk = image.AddDisk(StandardDisk(Kind::Scenario));
  disk.RemoveSector(69, 1);  // MUS101 cannot be read: a message with a name
  const std::vector<uint8_t> bytes = image.Build();
  struct Case {
    const char* what;
    bool terminal;
    std::vector<std::string> environment;
    bool utf8;  // what arrives is UTF-8
  };
  const Case cases[] = {
      {"UTF-8 terminal", true, {"LANG=C.UTF-8"}, true},
      {"UTF-8 terminal chosen by LC_CTYPE", true, {"LC_CTYPE=C.UTF-8"}, true},
      {"C locale on a terminal", true, {"LANG=C.UTF-8", "LC_ALL=C"}, false},
      {"a file under a UTF-8 locale", false, {"LANG=C.UTF-8"}, false},
  };
  std::string progress;
  for (const CatalogueFile& file : CatalogueOf(Kind::Scenario))
    if (file.name != "MUS101") progress += ProgressLine(file.name) + "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.stderrOnTerminal = c.terminal;
    options.environment = c.environment;
    const RunResult run = Run(bytes, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              c.utf8 ? ScenarioDiskUtf8 + FileMissingUtf8("MUS101")
                     : ScenarioDiskMessage + FileMissingMessage("MUS101"));
    EXPECT_EQ(run.out, progress);

    options.argv0 = "my-extract";
    const RunResult failed =
        RunToolIn(work.path(), {images / "missing.d88"}, options);
    EXPECT_EQ(failed.err, c.utf8 ? OpenFailedUtf8 : OpenFailedMessage);
    // The usage line names the program as it was invoked, unconverted.
    const RunResult usage = RunToolIn(work.path(), {}, options);
    EXPECT_EQ(usage.err, "Usage: my-extract [d88file]\n");
  }
}

#else

TEST(ConvertMessageTest, ConsoleGetsUtf16) {
  wchar_t out[512];
  const std::string text = OpenFailedMessage;
  const size_t units =
      ConvertMessageForConsole(text.data(), text.size(), out, 512);
  EXPECT_EQ(std::wstring(out, units),
            L"\u30D5\u30A1\u30A4\u30EB\u3092\u30AA\u30FC\u30D7\u30F3\u3067"
            L"\u304D\u307E\u305B\u3093.\n");
  const std::string cut = "MUS100 \x82";
  EXPECT_EQ(ConvertMessageForConsole(cut.data(), cut.size(), out, 512), 0u);
  EXPECT_EQ(ConvertMessageForConsole(text.data(), text.size(), out, 5), 0u);
}

#endif

}  // namespace
}  // namespace testimage
