// The tool as Explorer starts it for a drop or a double-click, on every
// platform: the program whose console check is stood in for
// (dropped_tool_main.cpp), started in a folder of its own, its standard
// error read through a pipe until it asks for Enter, and Enter given then
// on its standard input.
#ifndef TESTS_TOOL_DROPPED_RUNNER_H_
#define TESTS_TOOL_DROPPED_RUNNER_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace d88test {

struct DroppedResult {
  int status = -1;
  std::string out;         // standard output, byte for byte
  std::string err;         // standard error, likewise
  size_t prompted = 0;     // its length when it had asked for Enter
  uint64_t unread = 0;     // bytes of the answer it left unread
  bool imagesFree = true;  // each could be moved away while it waited
};

// The stand-in program whose console's code page is `codePage` (932 or
// 437).
std::filesystem::path DroppedToolPath(unsigned codePage);

// Starts `tool` in `startDir` on `args`, standard output to a file and
// standard error and input through pipes; reads standard error until it
// ends in `prompt`, answers with Enter and collects the rest. A
// `fileSizeLimit` above 0 limits the size of the files it may write
// (POSIX only: a write past it fails as on a full drive).
DroppedResult RunDroppedTool(const std::filesystem::path& tool,
                             const std::filesystem::path& startDir,
                             const std::vector<std::filesystem::path>& args,
                             const std::string& prompt,
                             uint64_t fileSizeLimit = 0);

// Whether RunDroppedTool can limit the size of files.
bool CanLimitFileSize();

// A folder's path as the window writes it into a pipe: in code page 932
// on Windows (a character it lacks as '?'), its bytes elsewhere.
std::string WindowBytes(const std::filesystem::path& path);

// While one lives, the folder `dir` takes no new file from this process's
// user, where the system lets the test make it so (Ready): its
// permissions, and the immutable flag where the test runs as root on
// Linux.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const std::filesystem::path& dir);
  ~UnwritableFolder();
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool Ready() const { return ready; }

 private:
  std::filesystem::path dir;
  bool immutable = false;
  bool ready = false;
};

}  // namespace d88test

#endif  // TESTS_TOOL_DROPPED_RUNNER_H_
