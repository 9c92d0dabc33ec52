// Shared ground of the tests that run the tool binary on built images.
#ifndef TESTS_TOOL_TOOL_FIXTURE_H_
#define TESTS_TOOL_TOOL_FIXTURE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image_builder.h"
#include "message_bytes.h"
#include "tool_runner.h"

namespace d88test {

// `lines`, each ended by a line feed.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

inline std::string ProgressLine(const std::string& name) {
  return "cutting ... " + name;
}

// The bytes that file `file` of `disk` must hold: its run without the
// 4-byte header.
inline std::vector<uint8_t> ExpectedFile(const Disk& disk,
                                         const CatalogueFile& file) {
  std::vector<uint8_t> run =
      disk.RunBytes(file.track, file.sector, file.size + 4);
  run.erase(run.begin(), run.begin() + std::min<size_t>(4, run.size()));
  return run;
}

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (StartsProcesses() && !CanStartProcesses())
      GTEST_SKIP() << "starts the tool as a process, which this platform "
                      "cannot (emscripten has no fork)";
  }
  // False for a test that runs the walk inside this process only.
  virtual bool StartsProcesses() const { return true; }

  // Runs the tool in `work` on `bytes`, stored outside `work`.
  RunResult Run(const std::vector<uint8_t>& bytes,
                const RunOptions& options = {}) {
    const std::filesystem::path path = images / "image.d88";
    EXPECT_TRUE(WriteFile(path, bytes));
    return RunToolIn(work.path(), {path}, options);
  }
  RunResult Run() { return Run(image.Build()); }

  // The contents of output `name`, or an empty vector with a failure.
  std::vector<uint8_t> Output(const std::string& name) {
    const auto bytes = ReadFile(work / name);
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or(std::vector<uint8_t>());
  }

  TempDir work;
  TempDir images;
  ImageBuilder image;
};

}  // namespace d88test

#endif  // TESTS_TOOL_TOOL_FIXTURE_H_
