// Times whole runs of the tool on generated images side by side with the
// limit (a program that only writes the same files, reading nothing) and a
// baseline (one that reads the whole image into memory and writes them),
// and reports the tool's peak resident size and how many bytes it reads of
// the image against the record bytes its walk must visit. POSIX only.
//
//   whole_run_bench TOOL BASELINE LIMIT IDLE WORKDIR [RUNS]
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "image_builder.h"

namespace fs = std::filesystem;
using namespace d88test;

namespace {

struct Scenario {
  const char* name;
  double timeGoal = 0;   // tool / limit at most this; 0 for none
  double bytesGoal = 0;  // bytes read / record bytes walked; 0 for none
  ImageBuilder image;
  std::vector<Kind> kinds;  // of the disks, in order
};

struct Sample {
  double ms;
  long maxRssKiB;
};

// Runs `args` in `dir` with its output discarded, or standard output into
// the file `out` when it is given.
Sample RunIn(const fs::path& dir, const std::vector<std::string>& args,
             const std::string& out = "") {
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    const int file =
        out.empty() ? null
                    : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || file < 0 || dup2(file, 1) < 0 || dup2(null, 2) < 0 ||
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

struct Figures {
  double ms;      // median
  double lowMs;   // first quartile
  double highMs;  // third quartile
  long maxRssKiB;
};

// Runs each of `commands` `runs` times, taking turns so that the machine's
// drift falls on all of them alike, each run in a fresh directory; a
// command whose first word is ">FILE" has its standard output written to
// FILE in that directory.
std::vector<Figures> Measure(
    const fs::path& root, const std::vector<std::vector<std::string>>& commands,
    int runs) {
  std::vector<std::vector<double>> times(commands.size());
  std::vector<long> rss(commands.size(), 0);
  for (int i = 0; i < runs; ++i) {
    for (size_t c = 0; c < commands.size(); ++c) {
      const fs::path dir = root / "run";
      fs::remove_all(dir);
      fs::create_directories(dir);
      std::vector<std::string> command = commands[c];
      std::string out;
      if (command[0][0] == '>') {
        out = (dir / command[0].substr(1)).string();
        command.erase(command.begin());
      }
      const Sample sample = RunIn(dir, command, out);
      times[c].push_back(sample.ms);
      rss[c] = std::max(rss[c], sample.maxRssKiB);
    }
  }
  fs::remove_all(root / "run");
  std::vector<Figures> figures;
  for (size_t c = 0; c < commands.size(); ++c) {
    std::vector<double>& t = times[c];
    std::sort(t.begin(), t.end());
    figures.push_back(
        {t[t.size() / 2], t[t.size() / 4], t[(3 * t.size()) / 4], rss[c]});
  }
  return figures;
}

// The path of the program `name`, or "" when there is none.
std::string FindProgram(const char* name) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// The bytes that one run of the tool reads from the image, and in how many
// calls; -1 without strace.
long ImageBytesRead(const fs::path& root, const std::string& tool,
                    const std::string& image, long* calls) {
  *calls = 0;
  const std::string strace = FindProgram("strace");
  if (strace.empty()) return -1;
  const fs::path dir = root / "strace";
  fs::create_directories(dir);
  const std::string log = (root / "strace.log").string();
  RunIn(dir, {strace, "-o", log, "-e", "trace=openat,read,lseek,pread64,close",
              tool, image});
  fs::remove_all(dir);
  std::ifstream in(log);
  std::string line, fd;
  long bytes = 0;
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
    if (read || line.rfind("lseek(" + fd + ",", 0) == 0) ++*calls;
    if (read) bytes += std::atol(line.substr(line.rfind("= ") + 2).c_str());
  }
  return bytes;
}

long TrackBytes(const Disk& disk, int track) {
  const auto found = disk.tracks.find(track);
  if (found == disk.tracks.end()) return 0;
  long bytes = 0;
  for (const SectorRecord& record : found->second)
    bytes += static_cast<long>(RecordHeaderSize + record.data.size());
  return bytes;
}

// The record bytes a run must visit: each disk's header (the first 64),
// its identification track, and for a known disk the tracks of its files.
long RecordBytesWalked(Scenario& scenario) {
  long bytes = 0;
  for (size_t d = 0; d < scenario.kinds.size() && d < 64; ++d) {
    const Disk& disk = scenario.image.disk(d);
    bytes += static_cast<long>(HeaderSize);
    const std::set<int> tracks = scenario.kinds[d] == Kind::Unknown
                                     ? std::set<int>{75}
                                     : UsedTracks(scenario.kinds[d]);
    for (int t : tracks) bytes += TrackBytes(disk, t);
  }
  return bytes;
}

std::string Sizes(const Scenario& scenario) {
  std::string sizes;
  for (Kind kind : scenario.kinds)
    for (const CatalogueFile& file : CatalogueOf(kind))
      sizes += (sizes.empty() ? "" : " ") + file.name + "=" +
               std::to_string(file.size);
  return sizes;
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

void AddDisk(Scenario& scenario, Kind kind, uint32_t seed, int decoys = 0) {
  Disk& disk = scenario.image.AddDisk(StandardDisk(kind, seed));
  if (decoys > 0) AddDecoys(disk, kind, decoys);
  scenario.kinds.push_back(kind);
}

// " (goal G)", or nothing when there is none.
std::string Goal(double goal) {
  if (goal <= 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, " (goal %.2f)", goal);
  return text;
}

std::vector<std::string> Split(const std::string& words) {
  std::vector<std::string> split;
  std::istringstream in(words);
  std::string word;
  while (in >> word) split.push_back(word);
  return split;
}

}  // namespace

// The zipped standard image against unpacking it with unzip and running
// the tool on the file: the pair a user without archive support runs.
void MeasureZip(const std::string& tool, const fs::path& root, int runs) {
  const fs::path zip = root / "image0.zip";
  const std::string unzip = FindProgram("unzip");
  if (!fs::exists(zip) || unzip.empty()) {
    std::printf("zipped image: not measured (needs zip and unzip)\n\n");
    return;
  }
  const std::string plain = (root / "image0.d88").string();
  const std::vector<Figures> f = Measure(root,
                                         {{tool, zip.string()},
                                          {">x.d88", unzip, "-p", zip.string()},
                                          {tool, plain}},
                                         runs);
  const double pair = f[1].ms + f[2].ms;
  std::printf("standard, 3 disks, zipped (%.1f MiB)\n",
              fs::file_size(zip) / 1048576.0);
  std::printf(
      "  tool on the zip %.2f ms [%.2f, %.2f]; unzip -p %.2f ms + tool on "
      "the image %.2f ms = %.2f ms\n",
      f[0].ms, f[0].lowMs, f[0].highMs, f[1].ms, f[2].ms, pair);
  std::printf("  tool / pair %.2f (goal 1.00)\n", f[0].ms / pair);
  const long goalKiB =
      f[2].maxRssKiB + static_cast<long>(fs::file_size(plain) / 1024) + 1024;
  std::printf(
      "  peak RSS %ld KiB, on the image %ld KiB (goal: at most %ld KiB, "
      "the image's run + the joined image + 1 MiB)\n\n",
      f[0].maxRssKiB, f[2].maxRssKiB, goalKiB);
}

// Phase two, in a fresh process image so that the children it forks start
// small: measures the scenarios that phase one wrote to ROOT/scenarios.
int MeasureAll(const std::string& tool, const std::string& baseline,
               const std::string& limit, const std::string& idle,
               const fs::path& root, int runs) {
  const Figures idleRun = Measure(root, {{idle}}, runs)[0];
  std::printf(
      "%d runs each, taking turns; %u cores; idle program: %.2f ms, "
      "%ld KiB\n",
      runs, std::max(1u, std::thread::hardware_concurrency()), idleRun.ms,
      idleRun.maxRssKiB);
  std::printf("times are medians, with the quartiles in brackets\n\n");
  std::ifstream list(root / "scenarios");
  std::string line;
  while (std::getline(list, line)) {
    // name|time goal|bytes goal|image|walked|NAME=SIZE NAME=SIZE ...
    std::vector<std::string> fields;
    for (size_t p = 0; p <= line.size();) {
      const size_t q = std::min(line.find('|', p), line.size());
      fields.push_back(line.substr(p, q - p));
      p = q + 1;
    }
    const std::string goals[] = {fields[1], fields[2]};
    const std::string& image = fields[3];
    const long walked = std::atol(fields[4].c_str());
    std::vector<std::string> limitArgs = {limit};
    std::vector<std::string> baseArgs = {baseline, image};
    for (const std::string& file : Split(fields[5])) {
      limitArgs.push_back(file);
      baseArgs.push_back(file);
    }
    const std::vector<Figures> f =
        Measure(root, {{tool, image}, limitArgs, baseArgs}, runs);
    long calls = 0;
    const long bytes = ImageBytesRead(root, tool, image, &calls);
    std::printf("%s (%.1f MiB, %zu files)\n", fields[0].c_str(),
                fs::file_size(image) / 1048576.0, limitArgs.size() - 1);
    std::printf(
        "  tool %.2f ms [%.2f, %.2f], limit %.2f ms [%.2f, %.2f], "
        "baseline %.2f ms\n",
        f[0].ms, f[0].lowMs, f[0].highMs, f[1].ms, f[1].lowMs, f[1].highMs,
        f[2].ms);
    std::printf("  tool / limit %.2f%s, tool / baseline %.2f\n",
                f[0].ms / f[1].ms, goals[0].c_str(), f[0].ms / f[2].ms);
    if (bytes >= 0)
      std::printf(
          "  read %ld bytes in %ld calls for %ld record bytes walked: "
          "%.2f%s\n",
          bytes, calls, walked, static_cast<double>(bytes) / walked,
          goals[1].c_str());
    std::printf("  peak RSS %ld KiB (idle program %ld KiB)\n\n", f[0].maxRssKiB,
                idleRun.maxRssKiB);
  }
  MeasureZip(tool, root, runs);
  fs::remove_all(root);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "Usage: %s TOOL BASELINE LIMIT IDLE WORKDIR [RUNS]\n",
                 argv[0]);
    return 2;
  }
  if (std::string(argv[1]) == "--measure")
    return MeasureAll(argv[2], argv[3], argv[4], argv[5], argv[6],
                      std::atoi(argv[7]));

  const std::string tool = fs::absolute(argv[1]).string();
  const std::string baseline = fs::absolute(argv[2]).string();
  const std::string limit = fs::absolute(argv[3]).string();
  const std::string idle = fs::absolute(argv[4]).string();
  const fs::path root = fs::absolute(argv[5]);
  const std::string runs = argc > 6 ? argv[6] : "21";
  fs::remove_all(root);
  fs::create_directories(root);

  const Kind known[] = {Kind::System, Kind::Scenario, Kind::Campaign};
  {
    std::vector<Scenario> scenarios(4);
    scenarios[0].name = "standard, 3 disks";
    scenarios[0].timeGoal = 1.10;
    scenarios[0].bytesGoal = 2.0;
    scenarios[1].name = "long tracks: 20,000 decoys per used track";
    scenarios[2].name = "64 disks, 48 recognised";
    scenarios[3].name = "64 disks, 1 recognised";
    scenarios[2].bytesGoal = scenarios[3].bytesGoal = 2.0;
    for (int d = 0; d < 3; ++d) {
      AddDisk(scenarios[0], known[d], d + 1);
      AddDisk(scenarios[1], known[d], d + 1, 20000);
    }
    for (int d = 0; d < 64; ++d) {
      AddDisk(scenarios[2], d % 4 == 3 ? Kind::Unknown : known[d % 4], d + 1);
      AddDisk(scenarios[3], d == 0 ? Kind::System : Kind::Unknown, d + 1);
    }
    std::ofstream list(root / "scenarios");
    int n = 0;
    for (Scenario& scenario : scenarios) {
      const std::string image =
          (root / ("image" + std::to_string(n++) + ".d88")).string();
      if (!WriteFile(image, scenario.image.Build())) return 1;
      if (n == 1) {
        // The standard image zipped, where zip is there.
        const std::string zip = FindProgram("zip");
        if (!zip.empty())
          RunIn(root, {zip, "-q", "-j", (root / "image0.zip").string(), image});
      }
      list << scenario.name << '|' << Goal(scenario.timeGoal) << '|'
           << Goal(scenario.bytesGoal) << '|' << image << '|'
           << RecordBytesWalked(scenario) << '|' << Sizes(scenario) << '\n';
    }
  }
  std::fflush(stdout);
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string rootText = root.string();
  std::vector<const char*> again = {
      self.c_str(),     "--measure",   tool.c_str(),
      baseline.c_str(), limit.c_str(), idle.c_str(),
      rootText.c_str(), runs.c_str(),  nullptr};
  execv(self.c_str(), const_cast<char* const*>(again.data()));
  std::perror("execv");
  return 1;
}
