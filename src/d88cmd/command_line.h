// The command line of d88: the subcommand, its options and its operands.
#ifndef D88CMD_COMMAND_LINE_H_
#define D88CMD_COMMAND_LINE_H_

namespace d88cmd {

// Runs the command line `argv` (UTF-8, argv[0] the program) and returns
// the exit status: 0 success, 1 a finding or a difference, 2 a usage or
// I/O error.
int RunCommand(int argc, char** argv);

}  // namespace d88cmd

#endif  // D88CMD_COMMAND_LINE_H_
