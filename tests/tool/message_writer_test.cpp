// Messages reach a person in the terminal's own encoding, and reach every
// pipe and file as their exact Shift_JIS bytes.
#include "tool/message_writer.h"

#include <gtest/gtest.h>

#include "tool_fixture.h"

namespace testimage {
namespace {

// Which encoding a terminal's messages are converted to, if any.
TEST(MessageCodesetTest, ShiftJisAndAsciiTerminalsGetTheBytes) {
  struct Case {
    const char* codeset;   // as the terminal names it
    const char* expected;  // nullptr: the bytes go out unchanged
  };
  const Case cases[] = {
      {"UTF-8", "UTF-8"},         {"utf8", "UTF-8"},
      {"UTF_8", "UTF-8"},         {"EUC-JP", "EUC-JP"},
      {"UTF-16", "UTF-16"},       {"SHIFT_JIS", nullptr},
      {"SJIS", nullptr},          {"CP932", nullptr},
      {"ANSI_X3.4-1968", nullptr}, {"ASCII", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset == nullptr ? "none" : c.codeset);
    const char* target = MessageCodeset(c.codeset);
    EXPECT_EQ(std::string(target == nullptr ? "(bytes)" : target),
              std::string(c.expected == nullptr ? "(bytes)" : c.expected));
  }
}

#ifndef _WIN32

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

#endif

}  // namespace
}  // namespace testimage
