// Times whole runs of the tool against a baseline on three generated
// images, and reports the tool's peak resident size and the system calls it
// makes on the image. POSIX only.
//
//   whole_run_bench TOOL BASELINE IDLE WORKDIR [RUNS]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "image_builder.h"

namespace fs = std::filesystem;
using namespace testimage;

namespace {

struct Scenario {
  const char* name;
  double goal;  // whole run within this many times the baseline; 0: none
  ImageBuilder image;
  std::vector<std::string> sizes;  // of the files one run writes
};

struct Sample {
  double ms;
  long maxRssKiB;
};

// Runs `argv` in `dir` with its output discarded.
Sample RunIn(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 ||
        chdir(dir.c_str()) != 0)
      _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "%s failed\n", args[0].c_str());
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(end - start).count(),
          usage.ru_maxrss};
}

// Median time and largest peak resident size of `runs` runs, each in a
// fresh directory.
Sample Measure(const fs::path& root, const std::vector<std::string>& args,
               int runs) {
  std::vector<double> times;
  long rss = 0;
  for (int i = 0; i < runs; ++i) {
    const fs::path dir = root / ("run" + std::to_string(i));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Sample sample = RunIn(dir, args);
    fs::remove_all(dir);
    times.push_back(sample.ms);
    rss = std::max(rss, sample.maxRssKiB);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], rss};
}

std::string FindStrace() {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    const std::string path = std::string(dir) + "/strace";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// The reads and seeks one run of the tool makes on the image's descriptor,
// and the bytes those reads delivered; -1 without strace.
long ImageSyscalls(const fs::path& root, const std::string& tool,
                   const std::string& image, long* bytesRead) {
  *bytesRead = 0;
  const std::string strace = FindStrace();
  if (strace.empty()) return -1;
  const fs::path dir = root / "strace";
  fs::create_directories(dir);
  const std::string log = (root / "strace.log").string();
  RunIn(dir, {strace, "-o", log, "-e", "trace=openat,read,lseek,pread64,close",
              tool, image});
  fs::remove_all(dir);
  std::ifstream in(log);
  std::string line, fd;
  long calls = 0;
  while (std::getline(in, line)) {
    if (fd.empty()) {
      if (line.rfind("openat(", 0) == 0 &&
          line.find("\"" + image + "\"") != std::string::npos)
        fd = line.substr(line.rfind("= ") + 2);
      continue;
    }
    if (line.rfind("close(" + fd + ")", 0) == 0) break;
    const bool read = line.rfind("read(" + fd + ",", 0) == 0 ||
                      line.rfind("pread64(" + fd + ",", 0) == 0;
    if (read || line.rfind("lseek(" + fd + ",", 0) == 0) {
      ++calls;
      if (read)
        *bytesRead += std::atol(line.substr(line.rfind("= ") + 2).c_str());
    }
  }
  return calls;
}

void AddFilesOf(Scenario& scenario, Kind kind) {
  for (const CatalogueFile& file : CatalogueOf(kind))
    scenario.sizes.push_back(std::to_string(file.size));
}

// Puts `count` zero-length records that match no sector in front of the
// records of every track that the tool reads on a disk of `kind`.
void AddDecoys(Disk& disk, Kind kind, int count) {
  SectorRecord decoy;
  decoy.c = decoy.h = decoy.r = decoy.n = 0xFF;
  for (int t : UsedTracks(kind)) {
    std::vector<SectorRecord>& records = disk.tracks[t];
    records.insert(records.begin(), count, decoy);
  }
}

}  // namespace

// Phase two, in a fresh process image so that the children it forks start
// small: measures the scenarios that phase one wrote to ROOT/scenarios.
int Measure(const std::string& tool, const std::string& baseline,
            const std::string& idle, const fs::path& root, int runs) {
  const Sample idleRun = Measure(root, {idle}, runs);
  std::printf("%d runs each; %u cores; idle program: %.2f ms, %ld KiB\n\n",
              runs, std::max(1u, std::thread::hardware_concurrency()),
              idleRun.ms, idleRun.maxRssKiB);
  std::printf("%-24s %6s %9s %9s %7s %5s %8s %8s %11s\n", "image", "MiB",
              "tool ms", "base ms", "ratio", "goal", "RSS KiB", "RSS/idle",
              "image calls");
  std::ifstream list(root / "scenarios");
  std::string line;
  while (std::getline(list, line)) {
    // name|goal|image|size size ...
    const size_t a = line.find('|'), b = line.find('|', a + 1),
                 c = line.find('|', b + 1);
    const std::string name = line.substr(0, a);
    const double goal = std::atof(line.substr(a + 1, b - a - 1).c_str());
    const std::string image = line.substr(b + 1, c - b - 1);
    std::vector<std::string> args = {baseline, image};
    for (size_t p = c + 1; p < line.size();) {
      const size_t q = std::min(line.find(' ', p), line.size());
      args.push_back(line.substr(p, q - p));
      p = q + 1;
    }
    const Sample toolRun = Measure(root, {tool, image}, runs);
    const Sample baseRun = Measure(root, args, runs);
    long bytesRead = 0;
    const long calls = ImageSyscalls(root, tool, image, &bytesRead);
    char goalText[16] = "-";
    if (goal > 0) std::snprintf(goalText, sizeof goalText, "%.1f", goal);
    std::printf(
        "%-24s %6.1f %9.2f %9.2f %7.2f %5s %8ld %8.2f %11ld\n", name.c_str(),
        fs::file_size(image) / 1048576.0, toolRun.ms, baseRun.ms,
        toolRun.ms / baseRun.ms, goalText, toolRun.maxRssKiB,
        static_cast<double>(toolRun.maxRssKiB) / idleRun.maxRssKiB, calls);
    if (calls >= 0)
      std::printf(
          "%-24s %ld bytes read from the image: %.1f calls per 64 KiB\n", "",
          bytesRead, calls / (bytesRead / 65536.0));
  }
  fs::remove_all(root);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "Usage: %s TOOL BASELINE IDLE WORKDIR [RUNS]\n",
                 argv[0]);
    return 2;
  }
  if (std::string(argv[1]) == "--measure")
    return Measure(argv[2], argv[3], argv[4], argv[5], std::atoi(argv[6]));

  const std::string tool = fs::absolute(argv[1]).string();
  const std::string baseline = fs::absolute(argv[2]).string();
  const std::string idle = fs::absolute(argv[3]).string();
  const fs::path root = fs::absolute(argv[4]);
  const std::string runs = argc > 5 ? argv[5] : "21";
  fs::remove_all(root);
  fs::create_directories(root);

  const Kind known[] = {Kind::System, Kind::Scenario, Kind::Campaign};
  {
    std::vector<Scenario> scenarios(3);
    scenarios[0].name = "standard, 3 disks";
    scenarios[0].goal = 1.2;
    scenarios[1].name = "20,000 decoys per track";
    scenarios[1].goal = 2.0;
    scenarios[2].name = "64 disks";
    for (int d = 0; d < 3; ++d) {
      scenarios[0].image.AddDisk(StandardDisk(known[d], d + 1));
      AddFilesOf(scenarios[0], known[d]);
      Disk& decoyed = scenarios[1].image.AddDisk(StandardDisk(known[d], d + 1));
      AddDecoys(decoyed, known[d], 20000);
      AddFilesOf(scenarios[1], known[d]);
    }
    for (int d = 0; d < 64; ++d) {
      const Kind kind = d % 4 == 3 ? Kind::Unknown : known[d % 4];
      scenarios[2].image.AddDisk(StandardDisk(kind, d + 1));
      AddFilesOf(scenarios[2], kind);
    }
    std::ofstream list(root / "scenarios");
    int n = 0;
    for (Scenario& scenario : scenarios) {
      const std::string image =
          (root / ("image" + std::to_string(n++) + ".d88")).string();
      if (!WriteFile(image, scenario.image.Build())) return 1;
      list << scenario.name << '|' << scenario.goal << '|' << image << '|';
      for (size_t i = 0; i < scenario.sizes.size(); ++i)
        list << (i ? " " : "") << scenario.sizes[i];
      list << '\n';
    }
  }
  std::fflush(stdout);
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string rootText = root.string();
  std::vector<const char*> again = {
      self.c_str(), "--measure",      tool.c_str(), baseline.c_str(),
      idle.c_str(), rootText.c_str(), runs.c_str(), nullptr};
  execv(self.c_str(), const_cast<char* const*>(again.data()));
  std::perror("execv");
  return 1;
}
