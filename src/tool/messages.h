// Everything the tool prints: the messages of the run, named by their
// identifiers (messages.def holds their bytes and their English), and the
// plain ASCII texts of the usage line, --help, --version and the progress
// lines, which are their own English.
#ifndef TOOL_MESSAGES_H_
#define TOOL_MESSAGES_H_

#include <cstddef>
#include <cstdint>

namespace tool {

// Longest text the tool prints, in bytes, before conversion; longer ones are
// cut (no text of the tool comes near it).
constexpr size_t MaxMessageSize = 512;

// A message of the run: its row of messages.def.
enum class MessageId {
#define MESSAGE(id, text, english, severity, ofFile) id,
#include "tool/messages.def"
#undef MESSAGE
};

// How many rows messages.def has: the identifiers run from 0 to one below.
constexpr int32_t MessageCount = 0
#define MESSAGE(id, text, english, severity, ofFile) +1
#include "tool/messages.def"
#undef MESSAGE
    ;

// Each message's Shift_JIS bytes under the name of its identifier, for a
// check that holds what the tool wrote against them.
#define MESSAGE(id, text, english, severity, ofFile) constexpr char id[] = text;
#include "tool/messages.def"
#undef MESSAGE

// Standard error, with the program name as invoked for %s; also the first
// line of the help.
constexpr char UsageFormat[] = "Usage: %s [d88file]\n";

// Standard output, after the usage line, for --help: plain ASCII, so that
// it reads right on every terminal and in every pipe.
constexpr char HelpText[] =
    "Copies the data files out of a D88 floppy-disk image into the current\n"
    "directory, byte for byte.\n"
    "\n"
    "The image may hold several disks back to back (at most 64 are read).\n"
    "Of each disk that its identification sector (track 75, sector 1) shows\n"
    "to be one of the set, it writes:\n"
    "  system disk     DRIVER, MUS000 to MUS005\n"
    "  scenario disk   MUS100 to MUS108\n"
    "  campaign disk   MUS200 to MUS207\n"
    "Other disks are passed over. Each file is written whole under a\n"
    "temporary name and then takes its own, replacing a file of an earlier\n"
    "run.\n"
    "\n"
    "The image may also be inside a zip, 7z, LZH or tar archive, or a gzip,\n"
    "bzip2 or xz stream: each image in it is read in memory, as if it had\n"
    "been unpacked and given in turn.\n"
    "\n"
    "A line \"cutting ... NAME\" goes to standard output for every file;\n"
    "the other messages are Japanese, on standard error. The exit status\n"
    "is 0 when every file of every recognised disk came out complete, and\n"
    "1 otherwise.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "An image named --help or --version is given as ./--help.\n"
    "See d88extract(1).\n";

// Standard output for --version, with the version for %s.
constexpr char VersionFormat[] =
    "d88extract %s\n"
    "Copyright (c) 2026 The d88extract developers. MIT License.\n";

// Standard output, one line per file written, with its name for %s.
constexpr char ProgressFormat[] = "cutting ... %s\n";

}  // namespace tool

#endif  // TOOL_MESSAGES_H_
