// Running the tool as a process, and the temporary folders of the tests.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "image_builder.h"
#include "tool/disk_walk.h"
#include "tool/message_writer.h"
#include "tool/tool_state.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#ifdef __APPLE__
#include <util.h>
#else
#include <pty.h>
#endif
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace d88test {

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
  const std::vector<uint8_t> bytes =
      ReadFile(path).value_or(std::vector<uint8_t>());
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  const auto stamp =
      std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    path_ = fs::temp_directory_path() /
            ("d88extract-test-" + std::to_string(stamp) + "-" +
             std::to_string(counter++));
    std::error_code error;
    if (fs::create_directory(path_, error)) return;
  }
  std::fprintf(stderr, "cannot make a temporary directory\n");
  std::abort();
}

TempDir::~TempDir() {
  std::error_code error;
  fs::remove_all(path_, error);
}

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

fs::path ToolPath() { return fs::path(D88EXTRACT_PATH); }

bool CanStartProcesses() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return true;
#endif
}

namespace {

// The test program's own standard output is a text-mode stream on Windows,
// which ends its lines with CR LF: give them back as LF, keeping any other
// CR, so that a stray one still shows. Elsewhere the bytes come back as
// they are. The tool's streams, read from a child, are never converted.
std::string WithUnixLineEnds(const std::string& text) {
#ifdef _WIN32
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
      lines.push_back(text[i]);
  return lines;
#else
  return text;
#endif
}

}  // namespace

RunResult RunWalkInProcess(const fs::path& workDir,
                           platform::ByteSource& source) {
  const fs::path before = fs::current_path();
  fs::current_path(workDir);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  tool::Image.Open(source);
  RunResult result;
  result.status = tool::WalkDisks();
  tool::Image.Open(nullptr);
  tool::FlushProgress();
  result.out = WithUnixLineEnds(testing::internal::GetCapturedStdout());
  result.err = WithUnixLineEnds(testing::internal::GetCapturedStderr());
  fs::current_path(before);
  return result;
}

#ifdef _WIN32

namespace {

// Quotes `arg` for the command line so that the C runtime's parser of the
// child gives it back unchanged.
std::wstring Quote(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  size_t slashes = 0;
  for (wchar_t ch : arg) {
    if (ch == L'\\') {
      ++slashes;
      continue;
    }
    quoted.append(ch == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    quoted.push_back(ch);
  }
  quoted.append(2 * slashes, L'\\');
  return quoted + L"\"";
}

HANDLE CreateCapture(const fs::path& path) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool HaveFaultInjection() { return false; }

RunResult RunToolIn(const fs::path& workDir, const std::vector<fs::path>& args,
                    const RunOptions& options) {
  TempDir capture;
  RunResult result;
  std::wstring commandLine = Quote(fs::path(options.argv0).wstring());
  for (const fs::path& arg : args) commandLine += L" " + Quote(arg.wstring());
  HANDLE out = CreateCapture(capture / "stdout");
  HANDLE err = options.combinedLog ? out : CreateCapture(capture / "stderr");
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  const std::wstring tool =
      (options.program.empty() ? ToolPath() : options.program).wstring();
  const std::wstring dir = workDir.wstring();
  if (CreateProcessW(tool.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     0, nullptr, dir.c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code))
      result.status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  if (err != out) CloseHandle(err);
  result.out = Slurp(capture / "stdout");
  if (!options.combinedLog) result.err = Slurp(capture / "stderr");
  return result;
}

#else

bool HaveFaultInjection() {
#ifdef D88FAULT_PATH
  return true;
#else
  return false;
#endif
}

namespace {

// The words, split at "|", of the emulator that a cross build's programs
// run under (QEMU's user mode), or none.
std::vector<std::string> Emulator() {
  std::vector<std::string> words;
#ifdef D88EXTRACT_EMULATOR
  const std::string list = D88EXTRACT_EMULATOR;
  for (size_t p = 0; p <= list.size();) {
    const size_t q = std::min(list.find('|', p), list.size());
    if (q > p) words.push_back(list.substr(p, q - p));
    p = q + 1;
  }
#endif
  return words;
}

// In the child: the environment that `options` asks for. A library to
// preload goes to `preload`, for the tool alone: under an emulator it must
// not reach the emulator's own loader.
void SetEnvironment(const RunOptions& options, std::string* preload) {
  for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE"}) unsetenv(name);
  std::vector<std::string> settings = options.environment;
#ifndef D88FAULT_PATH
  (void)preload;
#else
  if (!options.faults.empty()) {
    *preload = std::string("LD_PRELOAD=") + D88FAULT_PATH;
    // A sanitizer runtime would otherwise refuse to come second.
    settings.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    settings.insert(settings.end(), options.faults.begin(),
                    options.faults.end());
  }
#endif
  for (const std::string& setting : settings) {
    const size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(),
           setting.substr(equals + 1).c_str(), 1);
  }
}

// A pseudo-terminal in raw mode, so that its bytes pass unchanged; false
// when none can be had.
bool OpenRawTerminal(int* master, int* slave) {
  if (openpty(master, slave, nullptr, nullptr, nullptr) != 0) return false;
  struct termios mode;
  if (tcgetattr(*slave, &mode) == 0) {
    cfmakeraw(&mode);
    tcsetattr(*slave, TCSANOW, &mode);
  }
  return true;
}

}  // namespace

RunResult RunToolIn(const fs::path& workDir, const std::vector<fs::path>& args,
                    const RunOptions& options) {
  TempDir capture;
  const std::string outPath = (capture / "stdout").string();
  const std::string errPath = (capture / "stderr").string();
  const std::string tool =
      options.program.empty() ? ToolPath().string() : options.program.string();
  const std::string dir = workDir.string();
  // Under an emulator: EMULATOR -0 ARGV0 [-E LD_PRELOAD=...] TOOL ARGS.
  std::vector<std::string> strings = Emulator();
  const bool emulated = !strings.empty();
  const std::string program = emulated ? strings[0] : tool;
  if (emulated) strings.insert(strings.end(), {"-0", options.argv0});
  const size_t preloadAt = strings.size();
  strings.push_back(emulated ? tool : options.argv0);
  for (const fs::path& arg : args) strings.push_back(arg.string());

  RunResult result;
  int master = -1, slave = -1;
  if (options.stderrOnTerminal && !OpenRawTerminal(&master, &slave))
    return result;
  const pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err =
        slave >= 0 ? slave
        : options.combinedLog
            ? out
            : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(dir.c_str()) != 0)
      _exit(127);
    if (master >= 0) close(master);
    if (!options.standardInput.empty()) {
      const int in = open(options.standardInput.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, 0) < 0) _exit(127);
    }
    if (options.fileSizeLimit != 0) {
      // A write past the limit then fails with EFBIG instead of a signal.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {static_cast<rlim_t>(options.fileSizeLimit),
                             static_cast<rlim_t>(options.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    for (const int ignored : options.ignoredSignals) signal(ignored, SIG_IGN);
    if (options.umask >= 0) umask(static_cast<mode_t>(options.umask));
    if (options.newSession && setsid() < 0) _exit(127);
    std::string preload;
    SetEnvironment(options, &preload);
    if (!preload.empty() && emulated) {
      strings.insert(strings.begin() + preloadAt, {"-E", preload});
    } else if (!preload.empty()) {
      putenv(preload.data());
    }
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (master >= 0) {
    // The terminal's other side reads until the tool's end closes it.
    close(slave);
    char buffer[4096];
    ssize_t got;
    while ((got = read(master, buffer, sizeof buffer)) > 0 ||
           (got < 0 && errno == EINTR))
      if (got > 0) result.err.append(buffer, static_cast<size_t>(got));
    close(master);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  result.out = Slurp(outPath);
  if (master < 0 && !options.combinedLog) result.err = Slurp(errPath);
  return result;
}

#endif

}  // namespace d88test
