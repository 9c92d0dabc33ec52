// The command line: --help, --version, and each subcommand's options and
// operands checked against its row before it runs.
#include "d88cmd/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "d88/d88.h"
#include "d88cmd/commands.h"
#include "d88cmd/report.h"

namespace d88cmd {

namespace {

// The options a subcommand takes.
enum Option {
  // The values are single bits, so a row ORs together what its subcommand takes and Parse tests
  // for one with &: TakesRecords | TakesJson is 3.
  TakesRecords = 1,
  TakesJson = 2,
  TakesForce = 4,
  TakesDryRun = 8,
  TakesDisk = 16,  // --disk N
  TakesOut = 32    // -o DIR
};

// One row of the command table. Parse holds the command line to the row's options and operand
// counts before `run` is called.
struct Subcommand {
  const char* name;
  int options;  // Option bits
  int minOperands;
  int maxOperands;    // -1: any number
  const char* usage;  // what follows "d88 NAME"
  int (*run)(const Invocation&);
};

// The minimum counts are what let the run functions index their operands unchecked: RunCheck reads
// operands[0], RunCompare operands[0] and [1]. Lowering one here means checking there.
const Subcommand Subcommands[] = {
    {"list", TakesRecords | TakesJson, 1, 1, "[--records] [--json] IMAGE",
     RunList},
    {"check", TakesJson, 1, 1, "[--json] IMAGE", RunCheck},
    {"split", TakesForce, 1, 1, "[--force] IMAGE", RunSplit},
    {"join", 0, 2, -1, "OUT IMAGE...", RunJoin},
    {"convert", 0, 2, 2, "IN OUT", RunConvert},
    {"hash", TakesJson, 1, 1, "[--json] IMAGE", RunHash},
    {"compare", 0, 2, 2, "IMAGE_A IMAGE_B", RunCompare},
    {"merge", TakesDryRun, 3, -1, "[--dry-run] OUT DUMP DUMP...", RunMerge},
    {"ls", TakesJson, 1, 1, "[--json] IMAGE", RunLs},
    {"fsck", 0, 1, 1, "IMAGE", RunFsck},
    {"get", TakesDisk | TakesOut | TakesForce, 1, -1,
     "[--disk N] [-o DIR] [--force] IMAGE [NAME|PATTERN...]", RunGet},
};

// Kept by hand beside the table: a new row shows up in the usage lines by itself, but its
// description has to be added here.
const char Summary[] =
    "Lists, checks, splits, joins, converts, hashes, compares and merges\n"
    "D88 floppy-disk images, and lists, checks and copies out the disks'\n"
    "files.\n"
    "\n"
    "  list      every disk; --records every record; --json as JSON\n"
    "  check     what is wrong in the image (status 1 when anything)\n"
    "  split     each disk into STEM-1.d88, STEM-2.d88, ... here\n"
    "  join      the disks of the images, in order, into OUT\n"
    "  convert   a raw image (.2d .2dd .2hd .hdm .img) to .d88/.d77, or\n"
    "            back, by OUT's extension\n"
    "  hash      each disk's SHA-1 and CRC-32, and its content's SHA-1\n"
    "  compare   the sectors of two images (status 1 when they differ)\n"
    "  merge     several dumps of one disk, sector by sector, into OUT\n"
    "            (status 1 while a sector is in conflict or bad in all)\n"
    "  ls        each disk's own file system and its files\n"
    "  fsck      what is wrong in each disk's file system (status 1 when\n"
    "            anything)\n"
    "  get       the files of a disk (all, or those named; * and ? match)\n"
    "            into the working directory or -o DIR\n"
    "\n"
    "Exit status: 0 success, 1 a finding or a difference, 2 a usage or\n"
    "I/O error. See d88(1).\n";

void PrintHelp() {
  std::printf("Usage:\n");
  for (const Subcommand& command : Subcommands)
    std::printf("  d88 %s %s\n", command.name, command.usage);
  std::printf("  d88 --help | --version\n\n%s", Summary);
}

// The match is exact, with no abbreviations; null when no row has the name.
const Subcommand* Find(const char* name) {
  for (const Subcommand& command : Subcommands)
    if (std::strcmp(command.name, name) == 0) return &command;
  return nullptr;
}

// Fills `invocation` from the arguments behind the subcommand's name;
// false, having said why, on one it does not take. "--" ends the options.
bool Parse(const Subcommand& command, int argc, char** argv,
           Invocation* invocation) {
  bool options = true;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    // A lone "-" and an empty argument count as operands, as does everything after "--".
    if (!options || arg[0] != '-' || arg[1] == '\0') {
      invocation->operands.push_back(arg);
      continue;
    }
    // Ties each plain switch to the bit that permits it and the field it sets.
    const struct {
      const char* name;
      int bit;
      bool* flag;
    } known[] = {{"--records", TakesRecords, &invocation->records},
                 {"--json", TakesJson, &invocation->json},
                 {"--force", TakesForce, &invocation->force},
                 {"--dry-run", TakesDryRun, &invocation->dryRun}};
    bool taken = false;
    if (std::strcmp(arg, "--") == 0) {
      options = false;
      taken = true;
    }
    // The options that take a value: the next argument.
    const bool disk =
        std::strcmp(arg, "--disk") == 0 && (command.options & TakesDisk) != 0;
    const bool out =
        std::strcmp(arg, "-o") == 0 && (command.options & TakesOut) != 0;
    if (disk || out) {
      if (i + 1 >= argc) {
        UsageError("%s: option '%s' needs a value", command.name, arg);
        return false;
      }
      // Stepping i keeps the value from being read again as an operand. It is taken whatever it
      // looks like: "-o --force" names a directory "--force".
      const char* value = argv[++i];
      if (out) {
        invocation->out = value;
        continue;
      }
      char* end = nullptr;
      const long number = std::strtol(value, &end, 10);
      // Refuses an empty value (end == value), trailing characters as in "2x", and numbers out of
      // range; strtol clamps on overflow, so a huge number fails the range test too. Since 0 is
      // refused, it can keep meaning "not given" in Invocation.
      if (end == value || *end != '\0' || number < 1 ||
          number > D88_MAX_DISKS) {
        UsageError("%s: --disk takes a disk number from 1 to %d, not '%s'",
                   command.name, D88_MAX_DISKS, value);
        return false;
      }
      invocation->disk = static_cast<int>(number);
      continue;
    }
    // Both name and bit must match, so "list --force" leaves `taken` false and is reported as an
    // unknown option.
    for (const auto& option : known) {
      if (std::strcmp(arg, option.name) == 0 &&
          (command.options & option.bit) != 0) {
        *option.flag = true;
        taken = true;
      }
    }
    if (!taken) {
      UsageError("%s: unknown option '%s'", command.name, arg);
      return false;
    }
  }
  // Counted after the loop because options and operands may be mixed, as in "list IMAGE --json".
  const int count = static_cast<int>(invocation->operands.size());
  if (count < command.minOperands ||
      (command.maxOperands >= 0 && count > command.maxOperands)) {
    UsageError("usage: d88 %s %s", command.name, command.usage);
    return false;
  }
  return true;
}

}  // namespace

int RunCommand(int argc, char** argv) {
  if (argc < 2) return UsageError("no command given");
  const char* first = argv[1];
  if (std::strcmp(first, "--help") == 0) {
    PrintHelp();
    return StatusOk;
  }
  if (std::strcmp(first, "--version") == 0) {
    std::printf("d88 %s\n", D88CMD_VERSION);
    return StatusOk;
  }
  const Subcommand* command = Find(first);
  if (command == nullptr) return UsageError("unknown command '%s'", first);
  // Looked for ahead of Parse, so "d88 get --help" works without the operand that Parse would
  // demand. The scan stops at "--", behind which "--help" is an operand.
  for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("Usage: d88 %s %s\n", command->name, command->usage);
      return StatusOk;
    }
  }
  Invocation invocation;
  // Skips the program's and the subcommand's names. The invocation keeps pointers into argv, not
  // copies, so argv must outlive the run.
  if (!Parse(*command, argc - 2, argv + 2, &invocation)) return StatusFailed;
  return command->run(invocation);
}

}  // namespace d88cmd
