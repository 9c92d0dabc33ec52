// A run as Explorer starts it for images dropped on the tool, or for a
// double-click: the tool built with its console check stood in for
// (dropped_tool_main.cpp), started in a folder of its own as Explorer would
// start it, its standard error read through a pipe until it asks for Enter,
// and Enter given on its standard input.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_fixture.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

// "%d 個のファイルを %s に書き出しました。\n", with the count and folder.
std::string FilesWritten(int count, const std::string& folder) {
  return std::to_string(count) +
         FromHex("20 8C C2 82 CC 83 74 83 40 83 43 83 8B 82 F0 20") + folder +
         FromHex(
             " 20 82 C9 8F 91 82 AB 8F 6F 82 B5 82 DC 82 B5 82 BD 81 42 0A");
}
// "Enter キーを押すと閉じます。\n"
const std::string PressEnter = FromHex(
    "45 6E 74 65 72 20 83 4C 81 5B 82 F0 89 9F 82 B7 82 C6 95 C2 82 B6 82 DC "
    "82 B7 81 42 0A");
// "D88 イメージのファイルを, このプログラムのアイコンにドロップしてくださ
// い. 1 組のディスクのイメージはまとめてドロップできます. ファイルは最初の
// イメージと同じフォルダに書き出します.\n"
const std::string DropHint = FromHex(
    "44 38 38 20 83 43 83 81 81 5B 83 57 82 CC 83 74 83 40 83 43 83 8B 82 F0 "
    "2C 20 82 B1 82 CC 83 76 83 8D 83 4F 83 89 83 80 82 CC 83 41 83 43 83 52 "
    "83 93 82 C9 83 68 83 8D 83 62 83 76 82 B5 82 C4 82 AD 82 BE 82 B3 82 A2 "
    "2E 20 31 20 91 67 82 CC 83 66 83 42 83 58 83 4E 82 CC 83 43 83 81 81 5B "
    "83 57 82 CD 82 DC 82 C6 82 DF 82 C4 83 68 83 8D 83 62 83 76 82 C5 82 AB "
    "82 DC 82 B7 2E 20 83 74 83 40 83 43 83 8B 82 CD 8D C5 8F 89 82 CC 83 43 "
    "83 81 81 5B 83 57 82 C6 93 AF 82 B6 83 74 83 48 83 8B 83 5F 82 C9 8F 91 "
    "82 AB 8F 6F 82 B5 82 DC 82 B7 2E 0A");

struct DroppedResult {
  int status = -1;
  std::string out;         // standard output, byte for byte
  std::string err;         // standard error, likewise
  size_t prompted = 0;     // its length when it had asked for Enter
  DWORD unread = 0;        // bytes of the answer it left unread
  bool imagesFree = true;  // each could be moved away while it waited
};

// Whether the file `path` can be moved away (and back) now.
bool CanMove(const fs::path& path) {
  const fs::path away = path.wstring() + L".moved";
  return !fs::exists(path) || (MoveFileW(path.c_str(), away.c_str()) &&
                               MoveFileW(away.c_str(), path.c_str()));
}

// Writes `text` to `pipe` in full, closing it after.
void WriteAndClose(HANDLE pipe, const std::string& text) {
  DWORD wrote = 0;
  ::WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), &wrote,
              nullptr);
  CloseHandle(pipe);
}

// Starts `tool` in `startDir` on `args`, with standard output to a file
// and standard error and input through pipes; reads standard error until
// it ends in `prompt`, answers with Enter and collects the rest.
DroppedResult RunDroppedTool(const fs::path& tool, const fs::path& startDir,
                             const std::vector<fs::path>& args,
                             const std::string& prompt) {
  DroppedResult result;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE inRead, inWrite, errRead, errWrite;
  if (!CreatePipe(&inRead, &inWrite, &inherit, 0)) return result;
  if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) return result;
  // The child has only its own ends, so that its standard error ends with it.
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  TempDir capture;
  HANDLE out =
      CreateFileW((capture / "stdout").c_str(), GENERIC_WRITE, 0, &inherit,
                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::wstring commandLine = L"\"" + tool.wstring() + L"\"";
  for (const fs::path& arg : args)
    commandLine += L" \"" + arg.wstring() + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = out;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process = {};
  const bool started =
      CreateProcessW(tool.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     0, nullptr, startDir.c_str(), &startup, &process);
  // The test keeps the read end of standard input too, to see what of the
  // answer is left once the tool has ended.
  CloseHandle(errWrite);
  CloseHandle(out);
  if (!started) {
    CloseHandle(inRead);
    CloseHandle(inWrite);
    CloseHandle(errRead);
    return result;
  }
  char buffer[4096];
  DWORD got = 0;
  bool asked = false;
  while (::ReadFile(errRead, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    result.err.append(buffer, got);
    const size_t size = result.err.size();
    if (!asked && size >= prompt.size() &&
        result.err.compare(size - prompt.size(), prompt.size(), prompt) == 0) {
      asked = true;
      result.prompted = size;
      for (const fs::path& arg : args)
        result.imagesFree = CanMove(arg) && result.imagesFree;
      WriteAndClose(inWrite, "\r\n");
      inWrite = nullptr;
    }
  }
  if (inWrite != nullptr) CloseHandle(inWrite);
  CloseHandle(errRead);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  if (GetExitCodeProcess(process.hProcess, &code))
    result.status = static_cast<int>(code);
  // With its writer gone, an empty pipe answers as a broken one.
  if (!PeekNamedPipe(inRead, nullptr, 0, nullptr, &result.unread, nullptr))
    result.unread = GetLastError() == ERROR_BROKEN_PIPE ? 0 : ~DWORD{0};
  CloseHandle(inRead);
  const std::vector<uint8_t> written =
      ReadFile(capture / "stdout").value_or(std::vector<uint8_t>());
  result.out.assign(written.begin(), written.end());
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

// The names of the files `kinds` give, each once, sorted.
std::vector<std::string> NamesOf(const std::vector<Kind>& kinds) {
  std::vector<std::string> names;
  for (Kind kind : kinds)
    for (const CatalogueFile& file : CatalogueOf(kind))
      names.push_back(file.name);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string RecognitionOf(Kind kind) {
  return kind == Kind::System     ? SystemDiskMessage
         : kind == Kind::Scenario ? ScenarioDiskMessage
                                  : CampaignDiskMessage;
}

struct DroppedImage {
  std::string path;         // under the test's image folder
  std::vector<Kind> kinds;  // none: no such file
};

struct DroppedCase {
  const char* what;
  unsigned codePage;
  std::vector<DroppedImage> images;
  int status;
};

class DroppedRunTest : public ::testing::TestWithParam<DroppedCase> {};

TEST_P(DroppedRunTest, FilesGoBesideTheFirstImageAndTheWindowWaits) {
  const DroppedCase& c = GetParam();
  SCOPED_TRACE(c.what);
  TempDir images;
  TempDir start;  // where Explorer starts the tool
  fs::create_directory(images / "more");
  std::vector<fs::path> args;
  std::vector<Kind> written;
  std::string expected;
  std::string progress;  // a line for every file as it is written
  const bool english = c.codePage != 932;
  for (const DroppedImage& dropped : c.images) {
    args.push_back(images / dropped.path);
    if (dropped.kinds.empty()) {
      expected += OpenFailedMessage;
      continue;
    }
    ImageBuilder image;
    for (Kind kind : dropped.kinds) {
      image.AddDisk(StandardDisk(kind));
      expected += RecognitionOf(kind);
      written.push_back(kind);
      for (const CatalogueFile& file : CatalogueOf(kind))
        progress += ProgressLine(file.name) + "\n";
    }
    ASSERT_TRUE(WriteFile(args.back(), image.Build()));
  }
  const int count = static_cast<int>(NamesOf(written).size());
  const std::string folder = images.path().string();
  if (args.empty()) {
    expected += DropHint;
    if (english)
      expected +=
          "Drop a D88 image file on this program's icon. The images of a "
          "set may be dropped together. The files are written into the "
          "folder of the first image.\n";
  } else {
    expected += FilesWritten(count, folder);
    if (english)
      expected += std::to_string(count) + " files written to " + folder + ".\n";
  }
  expected += PressEnter;
  const std::string prompt =
      english ? PressEnter + "Press Enter to close.\n" : PressEnter;
  expected += english ? "Press Enter to close.\n" : "";

  const fs::path tool = c.codePage == 932 ? D88EXTRACT_DROPPED_932_PATH
                                          : D88EXTRACT_DROPPED_437_PATH;
  const DroppedResult run = RunDroppedTool(tool, start.path(), args, prompt);
  EXPECT_EQ(run.err, expected);
  EXPECT_EQ(run.out, progress);
  EXPECT_EQ(run.prompted, expected.size()) << "nothing after the prompt";
  EXPECT_EQ(run.unread, 0u) << "ended without reading the Enter";
  EXPECT_TRUE(run.imagesFree) << "held an image open while it waited";
  EXPECT_EQ(run.status, c.status);
  EXPECT_TRUE(start.List().empty()) << "wrote into the folder it started in";

  std::vector<std::string> besideImage = NamesOf(written);
  for (const DroppedImage& dropped : c.images)
    if (!dropped.kinds.empty() && dropped.path.find('\\') == std::string::npos)
      besideImage.push_back(dropped.path);
  besideImage.push_back("more");
  std::sort(besideImage.begin(), besideImage.end());
  EXPECT_EQ(images.List(), besideImage);
  for (Kind kind : written)
    for (const CatalogueFile& file : CatalogueOf(kind)) {
      SCOPED_TRACE(file.name);
      EXPECT_EQ(ReadFile(images / file.name),
                ExpectedFile(StandardDisk(kind), file));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DroppedRunTest,
    ::testing::Values(
        DroppedCase{
            "one image of the whole set, a Japanese console",
            932,
            {{"set.d88", {Kind::System, Kind::Scenario, Kind::Campaign}}},
            0},
        DroppedCase{"three images, one a disk, the second in another folder",
                    437,
                    {{"system.d88", {Kind::System}},
                     {"more\\scenario.d88", {Kind::Scenario}},
                     {"campaign.d88", {Kind::Campaign}}},
                    0},
        DroppedCase{"one of three cannot be opened: the others still come",
                    932,
                    {{"system.d88", {Kind::System}},
                     {"missing.d88", {}},
                     {"campaign.d88", {Kind::Campaign}}},
                    1},
        DroppedCase{"the same disk twice: its files counted once",
                    437,
                    {{"system.d88", {Kind::System}},
                     {"more\\system.d88", {Kind::System}}},
                    0},
        DroppedCase{"a double-click: how to drop an image", 437, {}, 1},
        DroppedCase{"a double-click on a Japanese console", 932, {}, 1}),
    [](const ::testing::TestParamInfo<DroppedCase>& info) {
      return "Case" + std::to_string(info.index);
    });

}  // namespace
}  // namespace d88test
