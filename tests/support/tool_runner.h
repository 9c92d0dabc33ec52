// Runs the d88extract binary as a separate process, the way a user does.
#ifndef TESTS_SUPPORT_TOOL_RUNNER_H_
#define TESTS_SUPPORT_TOOL_RUNNER_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testimage {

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
  std::string out;  // standard output, byte for byte but for line ends
  std::string err;  // standard error, likewise
};

// Runs the tool in `workDir` with `args` behind the program name `argv0`.
// Limits the size of files the tool may write to `fileSizeLimit` bytes when
// it is not 0 (POSIX only). Line ends of text-mode output come back as LF
// on every platform.
RunResult RunToolIn(const std::filesystem::path& workDir,
                    const std::vector<std::filesystem::path>& args,
                    const std::string& argv0 = "d88extract",
                    uint64_t fileSizeLimit = 0);

// The path of the tool binary under test.
std::filesystem::path ToolPath();

}  // namespace testimage

#endif  // TESTS_SUPPORT_TOOL_RUNNER_H_
