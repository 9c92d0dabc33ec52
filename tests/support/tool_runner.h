// Runs the d88extract binary as a separate process, the way a user does.
#ifndef TESTS_SUPPORT_TOOL_RUNNER_H_
#define TESTS_SUPPORT_TOOL_RUNNER_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/byte_source.h"

namespace d88test {

// A fresh, empty directory under the system's temporary directory, removed
// with everything in it when this goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const {
    return path_ / name;
  }
  // The names of the entries in the directory, sorted.
  std::vector<std::string> List() const;

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int status = -1;  // the exit status; -1 when the process did not exit
  int signal = 0;   // the signal that ended the process, or 0 (POSIX)
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error, likewise
};

struct RunOptions {
  std::string argv0 = "d88extract";
  // Limits the size of files the tool may write to this many bytes when not
  // 0 (POSIX only).
  uint64_t fileSizeLimit = 0;
  // NAME=VALUE settings for the tool's environment, which otherwise keeps
  // the tests' own but for LANG, LC_ALL and LC_CTYPE (POSIX only).
  std::vector<std::string> environment;
  // Standard error on a pseudo-terminal in raw mode, whose bytes come back
  // in `err` unchanged (POSIX only).
  bool stderrOnTerminal = false;
  // Both streams into one file, as `> log 2>&1` does; it comes back in
  // `out`, and `err` stays empty.
  bool combinedLog = false;
  // Signals that the tool starts with ignored, as under nohup (POSIX only).
  std::vector<int> ignoredSignals;
  // The umask the tool starts with, or -1 for the tests' own (POSIX only).
  int umask = -1;
  // Starts the tool as the leader of a new session, with no controlling
  // terminal (setsid; POSIX only).
  bool newSession = false;
  // Loads the fault injection library with these settings
  // (D88FAULT_...=VALUE; Linux only, see HaveFaultInjection).
  std::vector<std::string> faults;
  // The program to start instead of the tool.
  std::filesystem::path program;
  // The file the tool reads as its standard input, or none (POSIX only).
  std::filesystem::path standardInput;
};

// Runs the tool in `workDir` with `args` behind the program name
// `options.argv0`, as a process of its own (under the emulator of a cross
// build), and gives back both streams byte for byte.
RunResult RunToolIn(const std::filesystem::path& workDir,
                    const std::vector<std::filesystem::path>& args,
                    const RunOptions& options = {});

// Runs the tool's disk walk inside this process on `source`, with `workDir`
// as the working directory for its duration, and captures both streams
// (on Windows with the test program's own CR LF line ends made LF again).
// `status` is the walk's exit status.
RunResult RunWalkInProcess(const std::filesystem::path& workDir,
                           platform::ByteSource& source);

// Whether RunOptions::faults can be used on this platform.
bool HaveFaultInjection();

// Whether RunToolIn can start the tool as a process of its own: not under
// emscripten, which has no fork.
bool CanStartProcesses();

// The path of the tool binary under test.
std::filesystem::path ToolPath();

}  // namespace d88test

#endif  // TESTS_SUPPORT_TOOL_RUNNER_H_
