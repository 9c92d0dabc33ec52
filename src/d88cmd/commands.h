// The subcommands of d88. Each takes its operands as the command line gave
// them (UTF-8 file names) and returns the run's Status, having said on
// standard error what went wrong, naming the file.
#ifndef D88CMD_COMMANDS_H_
#define D88CMD_COMMANDS_H_

#include <vector>

namespace d88cmd {

// What the command line gave a subcommand: its options and its operands.
struct Invocation {
  bool records = false;       // --records
  bool json = false;          // --json
  bool force = false;         // --force
  bool dryRun = false;        // --dry-run
  int disk = 0;               // --disk N: N (from 1), 0 when not given
  const char* out = nullptr;  // -o DIR
  std::vector<const char*> operands;
};

// list IMAGE: every disk, and with `records` (always in JSON) every record.
int RunList(const Invocation& invocation);
// check IMAGE: d88_check's findings, StatusFound when there are any.
int RunCheck(const Invocation& invocation);
// split IMAGE: each disk into STEM-N.d88 in the current folder, none
// written where one of the names is taken, unless `force`.
int RunSplit(const Invocation& invocation);
// join OUT IMAGE...: every disk of the images, in order, into OUT.
int RunJoin(const Invocation& invocation);
// convert IN OUT: a raw image to a one-disk D88 or back, by OUT's
// extension.
int RunConvert(const Invocation& invocation);
// hash IMAGE: each disk's SHA-1 and CRC-32 as stored, and its content's
// SHA-1.
int RunHash(const Invocation& invocation);
// compare A B: the sectors of each pair of disks; StatusFound when their
// content differs.
int RunCompare(const Invocation& invocation);
// merge OUT DUMP DUMP...: the dumps merged sector by sector into OUT (not
// written with `dryRun`), each sector mended, in conflict or bad told;
// StatusFound while a conflict or a bad sector remains.
int RunMerge(const Invocation& invocation);

// ls IMAGE: every disk's file system and its files (d88_fs.h), or that it
// has none.
int RunLs(const Invocation& invocation);
// fsck IMAGE: what a check of each disk's file system finds, StatusFound
// when there is anything.
int RunFsck(const Invocation& invocation);
// get IMAGE [NAME|PATTERN...]: the files of the disk's file system (all, or
// those named) written under `out` (the working directory when null), none
// where one of the names is taken unless `force`; StatusFound when a file
// read a sector the dump failed or its allocation is broken.
int RunGet(const Invocation& invocation);

}  // namespace d88cmd

#endif  // D88CMD_COMMANDS_H_
