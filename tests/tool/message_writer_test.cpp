// Messages reach a person in the terminal's own encoding, and reach every
// pipe and file as their exact Shift_JIS bytes.
#include <gtest/gtest.h>

#include "tool/message_codeset.h"
#include "tool_fixture.h"

namespace d88test {
namespace {

// Which encoding a terminal's messages are converted to, if any.
TEST(MessageCodesetTest, ShiftJisAndAsciiTerminalsGetTheBytes) {
  struct Case {
    const char* codeset;   // as the terminal names it
    const char* expected;  // nullptr: the bytes go out unchanged
  };
  const Case cases[] = {
      {"UTF-8", "UTF-8"},   {"utf8", "UTF-8"},    {"UTF_8", "UTF-8"},
      {"EUC-JP", "EUC-JP"}, {"UTF-16", "UTF-16"}, {"SHIFT_JIS", nullptr},
      {"SJIS", nullptr},    {"CP932", nullptr},   {"ANSI_X3.4-1968", nullptr},
      {"ASCII", nullptr},   {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset == nullptr ? "none" : c.codeset);
    const char* target = tool::MessageCodeset(c.codeset);
    EXPECT_EQ(std::string(target == nullptr ? "(bytes)" : target),
              std::string(c.expected == nullptr ? "(bytes)" : c.expected));
  }
}

#ifndef _WIN32

class TerminalMessageTest : public ToolTest {};

// The tool run with standard error on a terminal or a file, under a
// locale: what arrives there, and what arrives on standard output. This
// machine has no Japanese locale installed, so those rows name locales
// that cannot be loaded.
TEST_F(TerminalMessageTest, TerminalGetsItsEncodingAndFilesTheBytes) {
#ifndef _WIN32
  SKIP_WITHOUT_SHIFT_JIS_CONVERTER();
#endif
  Disk& disk = image.AddDisk(StandardDisk(Kind::Scenario));
  disk.RemoveSector(69, 1);  // MUS101 cannot be read: a message with a name
  const std::vector<uint8_t> bytes = image.Build();
  enum Encoding { Utf8, EucJp, ShiftJis };
  struct Case {
    const char* what;
    bool terminal;
    std::vector<std::string> environment;
    Encoding arrives;
  };
  const Case cases[] = {
      {"UTF-8 terminal", true, {"LANG=C.UTF-8"}, Utf8},
      {"UTF-8 terminal chosen by LC_CTYPE", true, {"LC_CTYPE=C.UTF-8"}, Utf8},
      {"no locale set", true, {}, Utf8},
      {"the C locale", true, {"LANG=C.UTF-8", "LC_ALL=C"}, Utf8},
      {"the POSIX locale", true, {"LANG=POSIX"}, Utf8},
      {"a UTF-8 locale that is not installed",
       true,
       {"LANG=ja_JP.UTF-8"},
       Utf8},
      {"an EUC-JP locale that is not installed",
       true,
       {"LANG=ja_JP.eucJP"},
       EucJp},
      {"LC_ALL before LANG", true, {"LANG=ja_JP.eucJP", "LC_ALL=C"}, Utf8},
      {"LC_CTYPE before LANG",
       true,
       {"LANG=C.UTF-8", "LC_CTYPE=ja_JP.eucJP@euro"},
       EucJp},
      {"a Shift_JIS locale that is not installed",
       true,
       {"LANG=ja_JP.SJIS"},
       ShiftJis},
      {"a terminal whose codeset cannot hold the messages",
       true,
       {"LANG=en_US.ISO-8859-1"},
       ShiftJis},
      {"LC_ALL before LC_CTYPE and LANG, none installed",
       true,
       {"LANG=ja_JP.eucJP", "LC_CTYPE=ja_JP.eucJP", "LC_ALL=xx_YY.UTF-8"},
       Utf8},
      {"an empty LC_ALL counts as unset",
       true,
       {"LC_ALL=", "LANG=ja_JP.eucJP"},
       EucJp},
      {"a file under a UTF-8 locale", false, {"LANG=C.UTF-8"}, ShiftJis},
      {"a file with no locale set", false, {}, ShiftJis},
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
    const std::string expected[] = {
        ScenarioDiskUtf8 + FileMissingUtf8("MUS101"),
        ScenarioDiskEucJp + FileMissingEucJp("MUS101"),
        ScenarioDiskMessage + FileMissingMessage("MUS101")};
    EXPECT_EQ(run.err, expected[c.arrives]);
    EXPECT_EQ(run.out, progress);

    // The usage line names the program as it was invoked, unconverted:
    // here a UTF-8 path, whose bytes Shift_JIS would read otherwise.
    options.argv0 = "/home/jos\xC3\xA9/bin/d88extract";
    const RunResult failed =
        RunToolIn(work.path(), {images / "missing.d88"}, options);
    const std::string openFailed[] = {OpenFailedUtf8, OpenFailedEucJp,
                                      OpenFailedMessage};
    EXPECT_EQ(failed.err, openFailed[c.arrives]);
    const RunResult usage = RunToolIn(work.path(), {}, options);
    EXPECT_EQ(usage.err, "Usage: " + options.argv0 + " [d88file]\n");
  }
}

#endif

}  // namespace
}  // namespace d88test
