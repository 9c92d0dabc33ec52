// Starting the dropped run's stand-in and talking to it, on both platforms.
#include "dropped_runner.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tool_runner.h"

namespace d88test {

namespace fs = std::filesystem;

namespace {

// Whether the file `path` can be moved away (and back) now.
bool CanMove(const fs::path& path) {
  // A missing path or a folder counts as movable, so an argument that names no image cannot clear
  // imagesFree.
  if (!fs::exists(path) || fs::is_directory(path)) return true;
  // The suffix is joined to the native string, not with `/`, so the file keeps its folder and the
  // rename never crosses to another volume.
  const fs::path away = path.native() + fs::path(".moved").native();
  std::error_code error;
  fs::rename(path, away, error);
  if (error) return false;
  // The file goes back under its own name, since the caller reads and lists the folder afterwards.
  fs::rename(away, path, error);
  return !error;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

bool EndsIn(const std::string& text, const std::string& end) {
  // The length is checked first because the subtraction is unsigned and would wrap round for a
  // text shorter than `end`.
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether this process can make a file in `dir` now.
bool CanWriteIn(const fs::path& dir) {
  const fs::path probe = dir / "probe-of-the-test";
  std::ofstream out(probe, std::ios::binary);
  const bool wrote = out.good() && (out << "x").good();
  out.close();
  std::error_code error;
  // The probe is removed again so that it does not turn up in the folder's listing.
  fs::remove(probe, error);
  return wrote;
}

}  // namespace

fs::path DroppedToolPath(unsigned codePage) {
  return codePage == 932 ? fs::path(D88EXTRACT_DROPPED_932_PATH)
                         : fs::path(D88EXTRACT_DROPPED_437_PATH);
}

UnwritableFolder::UnwritableFolder(const fs::path& folder) : dir(folder) {
  std::error_code error;
  fs::permissions(
      dir,
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
      fs::perm_options::remove, error);
#ifndef _WIN32
  // Root writes past permissions: the immutable flag stops it, where the
  // system has chattr and lets root set it.
  if (!error && CanWriteIn(dir) && geteuid() == 0) {
    const std::string command =
        "chattr +i '" + dir.string() + "' >/dev/null 2>&1";
    // Set only when chattr succeeded, so the destructor clears no flag that was not set here.
    immutable = std::system(command.c_str()) == 0;
  }
#endif
  // Readiness is tried out rather than inferred from the calls above: permissions can be changed
  // without error and still let this process write.
  ready = !error && !CanWriteIn(dir);
}

UnwritableFolder::~UnwritableFolder() {
#ifndef _WIN32
  // The flag has to come off first, as an immutable folder refuses a change of permissions too.
  if (immutable) {
    const std::string command =
        "chattr -i '" + dir.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) std::perror("chattr -i");
  }
#endif
  // The overload that takes an error code does not throw, which matters in a destructor.
  std::error_code error;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, error);
}

#ifdef _WIN32

bool CanLimitFileSize() { return false; }

std::string WindowBytes(const fs::path& path) {
  std::string text;
  const std::wstring wide = path.wstring();
  for (size_t i = 0; i < wide.size();) {
    // A surrogate pair is converted as one character, so one that the code page lacks gives a
    // single '?' and not two.
    const size_t units = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() &&
                                 IS_LOW_SURROGATE(wide[i + 1])
                             ? 2
                             : 1;
    char bytes[2];
    BOOL lacking = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a missing character could become a similar one and `lacking`
    // would stay FALSE.
    const int size = WideCharToMultiByte(
        932, WC_NO_BEST_FIT_CHARS, wide.data() + i, static_cast<int>(units),
        bytes, sizeof bytes, nullptr, &lacking);
    if (size <= 0 || lacking)
      text += '?';
    else
      text.append(bytes, static_cast<size_t>(size));
    i += units;
  }
  return text;
}

namespace {

// Writes `text` to `pipe` in full, closing it after.
void WriteAndClose(HANDLE pipe, const std::string& text) {
  DWORD wrote = 0;
  ::WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), &wrote,
              nullptr);
  CloseHandle(pipe);
}

}  // namespace

DroppedResult RunDroppedTool(const fs::path& tool, const fs::path& startDir,
                             const std::vector<fs::path>& args,
                             const std::string& prompt, uint64_t) {
  DroppedResult result;
  // TRUE makes the handles created with it inheritable, which the child needs to use them as its
  // standard ones.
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
  // CreateProcessW may write into the command line, hence the mutable buffer from data().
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
  // The loop ends once the child's end of standard error is closed. Reading to the end before
  // waiting for the process keeps a full pipe from blocking both sides.
  while (::ReadFile(errRead, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    result.err.append(buffer, got);
    // The prompt may arrive split over several reads, so all the text so far is compared, not just
    // this buffer.
    if (!asked && EndsIn(result.err, prompt)) {
      asked = true;
      result.prompted = result.err.size();
      for (const fs::path& arg : args)
        result.imagesFree = CanMove(arg) && result.imagesFree;
      WriteAndClose(inWrite, "\r\n");
      // Null marks the handle as already closed, so that it is not closed again after the loop.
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
  DWORD unread = 0;
  if (!PeekNamedPipe(inRead, nullptr, 0, nullptr, &unread, nullptr))
    unread = GetLastError() == ERROR_BROKEN_PIPE ? 0 : ~DWORD{0};
  // A failed peek for another reason yields the largest DWORD, which cannot pass for an answer
  // read in full.
  result.unread = unread;
  CloseHandle(inRead);
  result.out = Slurp(capture / "stdout");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

#else

bool CanLimitFileSize() { return true; }

std::string WindowBytes(const fs::path& path) { return path.string(); }

namespace {

// The words that start a program of the machine under test: its emulator's
// where the suite runs under one.
std::vector<std::string> Emulator() {
  std::vector<std::string> words;
#ifdef D88EXTRACT_EMULATOR
  std::string all = D88EXTRACT_EMULATOR;
  // Empty pieces are dropped: "a||b" gives "a" and "b". At the last piece `end` is the size, so
  // `start` becomes size + 1 and the loop stops.
  for (size_t start = 0; start <= all.size();) {
    const size_t bar = all.find('|', start);
    const size_t end = bar == std::string::npos ? all.size() : bar;
    if (end > start) words.push_back(all.substr(start, end - start));
    start = end + 1;
  }
#endif
  return words;
}

}  // namespace

DroppedResult RunDroppedTool(const fs::path& tool, const fs::path& startDir,
                             const std::vector<fs::path>& args,
                             const std::string& prompt,
                             uint64_t fileSizeLimit) {
  DroppedResult result;
  int in[2], err[2];
  if (pipe(in) != 0) return result;
  if (pipe(err) != 0) {
    close(in[0]);
    close(in[1]);
    return result;
  }
  TempDir capture;
  const fs::path outPath = capture / "stdout";
  // O_CLOEXEC closes this descriptor at exec, but the copy dup2 makes as descriptor 1 does not
  // inherit the flag and stays open.
  const int out =
      open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::vector<std::string> words = Emulator();
  words.push_back(tool.string());
  for (const fs::path& arg : args) words.push_back(arg.string());
  std::vector<char*> argv;
  // The pointers refer into `words`, which must not change from here until exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Setup failures exit with 126 and a failed exec with 127. _exit leaves the parent's buffered
    // output and exit handlers, copied by fork, alone.
    if (chdir(startDir.c_str()) != 0 || dup2(in[0], 0) < 0 ||
        dup2(out, 1) < 0 || dup2(err[1], 2) < 0)
      _exit(126);
    if (fileSizeLimit != 0) {
      // A write past the limit then fails with EFBIG instead of a signal.
      signal(SIGXFSZ, SIG_IGN);
      // The limit survives exec and covers the captured standard output as well: with 32 * 1024,
      // no file can grow past 32768 bytes.
      const struct rlimit limit = {static_cast<rlim_t>(fileSizeLimit),
                                   static_cast<rlim_t>(fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    close(in[0]);
    // If the child kept this write end, its own standard input would never reach an end.
    close(in[1]);
    close(err[0]);
    close(err[1]);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The test keeps the read end of standard input, to see what of the
  // answer is left once the tool has ended.
  close(err[1]);
  if (out >= 0) close(out);
  int answer = in[1];
  if (child < 0) {
    close(in[0]);
    close(answer);
    close(err[0]);
    return result;
  }
  char buffer[4096];
  ssize_t got;
  bool asked = false;
  // Zero means that every write end of the pipe is closed; an interrupted read is simply tried
  // again.
  while ((got = read(err[0], buffer, sizeof buffer)) != 0) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.err.append(buffer, static_cast<size_t>(got));
    if (!asked && EndsIn(result.err, prompt)) {
      asked = true;
      result.prompted = result.err.size();
      // CanMove stands before the && so that each image is tried, and one failure keeps the result
      // false.
      for (const fs::path& arg : args)
        result.imagesFree = CanMove(arg) && result.imagesFree;
      // The read end still held here keeps this write from raising SIGPIPE if the tool has already
      // ended. A failed write sets `prompted` to 0, which the caller's comparison of lengths then
      // shows.
      if (write(answer, "\n", 1) != 1) result.prompted = 0;
      close(answer);
      answer = -1;
    }
  }
  if (answer >= 0) close(answer);
  close(err[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit code and is reported as -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  int unread = 0;
  // An Enter the tool never read counts as 1 here; a failed query gives the largest value instead
  // of 0.
  result.unread = ioctl(in[0], FIONREAD, &unread) == 0
                      ? static_cast<uint64_t>(unread)
                      : ~uint64_t{0};
  close(in[0]);
  result.out = Slurp(outPath);
  return result;
}

#endif

}  // namespace d88test
