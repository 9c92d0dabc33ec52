// Shared ground of the tests that run the tool binary on built images.
#ifndef TESTS_TOOL_TOOL_FIXTURE_H_
#define TESTS_TOOL_TOOL_FIXTURE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "image_builder.h"
#include "tool_runner.h"

namespace testimage {

// The bytes written as hex pairs in `hex`, spaces ignored.
inline std::string FromHex(const char* hex) {
  std::string bytes;
  for (const char* p = hex; *p != '\0';) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    const char pair[3] = {p[0], p[1], '\0'};
    bytes.push_back(static_cast<char>(std::strtoul(pair, nullptr, 16)));
    p += 2;
  }
  return bytes;
}

inline const std::string SystemDiskMessage = FromHex(
    "83 56 83 58 83 65 83 80 83 66 83 42 83 58 83 4E 82 F0 94 46 8E AF 82 B5 "
    "82 DC 82 B5 82 BD 2E 0A");
inline const std::string ScenarioDiskMessage = FromHex(
    "83 56 83 69 83 8A 83 49 83 66 83 42 83 58 83 4E 82 F0 94 46 8E AF 82 B5 "
    "82 DC 82 B5 82 BD 2E 0A");
inline const std::string CampaignDiskMessage = FromHex(
    "83 4C 83 83 83 93 83 79 81 5B 83 93 83 66 83 42 83 58 83 4E 82 F0 94 46 "
    "8E AF 82 B5 82 DC 82 B5 82 BD 2E 0A");
inline const std::string OpenFailedMessage = FromHex(
    "83 74 83 40 83 43 83 8B 82 F0 83 49 81 5B 83 76 83 93 82 C5 82 AB 82 DC "
    "82 B9 82 F1 2E 0A");
// "ファイルを最後まで読めませんでした.\n"
inline const std::string ImageReadFailedMessage = FromHex(
    "83 74 83 40 83 43 83 8B 82 F0 8D C5 8C E3 82 DC 82 C5 93 C7 82 DF 82 DC "
    "82 B9 82 F1 82 C5 82 B5 82 BD 2E 0A");

// "NAME を読めませんでした.\n"
inline std::string FileMissingMessage(const std::string& name) {
  return name + FromHex(
                    "20 82 F0 93 C7 82 DF 82 DC 82 B9 82 F1 82 C5 82 B5 82 BD "
                    "2E 0A");
}
// "NAME は途中までしか読めませんでした (READ / SIZE バイト).\n"
inline std::string FileIncompleteMessage(const std::string& name, int read,
                                         int size) {
  return name +
         FromHex(
             "20 82 CD 93 72 92 86 82 DC 82 C5 82 B5 82 A9 93 C7 82 DF "
             "82 DC 82 B9 82 F1 82 C5 82 B5 82 BD 20 28") +
         std::to_string(read) + " / " + std::to_string(size) +
         FromHex("20 83 6F 83 43 83 67 29 2E 0A");
}
// "NAME を書き込めませんでした.\n"
inline std::string WriteFailedMessage(const std::string& name) {
  return name + FromHex(
                    "20 82 F0 8F 91 82 AB 8D 9E 82 DF 82 DC 82 B9 82 F1 82 C5 "
                    "82 B5 82 BD 2E 0A");
}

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

}  // namespace testimage

#endif  // TESTS_TOOL_TOOL_FIXTURE_H_
