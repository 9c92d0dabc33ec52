// `d88 get` of every file of a full disk of the builder (FAT12, PC-98 2HD,
// 60 files of 20 KB; N88-BASIC, 2D, 79 files of 4 KB), each run into an
// empty folder, beside the limit: a program that only starts and creates,
// writes and renames the same files (bench_limit), and the same with each
// file and the folder flushed as `d88 get` does (`bench_limit --flush`).
// Goal: `d88 get` at most 1.5 times the limit (`ratio`); `ratio_flushed`
// is over the flushing limit.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench_common.h"
#include "fs_image_builder.h"
#include "image_builder.h"

namespace {

namespace stdfs = std::filesystem;
using bench::Clock;
using bench::Median;
using bench::Seconds;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "get_bench: %s\n", what);
  std::exit(1);
}

// Runs `args` in `folder` and waits for it: its exit status, -1 when it
// could not be run or did not exit.
int Run(const std::vector<std::string>& args, const stdfs::path& folder) {
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A disk full of files in an image of its own, and the names and sizes
// `d88 get` writes of it (NAME=SIZE, as bench_limit takes them).
struct FullDisk {
  explicit FullDisk(bool fat)
      : path(bench::TempPath(fat ? "d88_get_fat" : "d88_get_n88")) {
    d88test::ImageBuilder image;
    d88test::FsFile file;
    file.attributes = 0x01;
    if (fat) {
      d88test::FatBuilder disk(d88test::FatFormat::Pc98_2hd);
      for (int f = 0; f < 60; ++f) {
        file.name = "FILE" + std::to_string(f);
        file.data.assign(20 * 1024, static_cast<uint8_t>(f));
        disk.AddFile(file);
      }
      image.AddDisk(disk.Build().ToDisk(0x20));
    } else {
      d88test::N88Builder disk(d88test::N88Format::D2);
      for (int f = 0; f < 79; ++f) {
        file.name = "F" + std::to_string(f);
        file.data.assign(4 * 1024, static_cast<uint8_t>(f));
        disk.AddFile(file);
      }
      image.AddDisk(disk.Build().ToDisk(0x00));
    }
    if (!d88test::WriteFile(path, image.Build()))
      Fail("cannot write the image");
  }
  ~FullDisk() {
    std::error_code ignored;
    stdfs::remove(path, ignored);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  stdfs::path path;
};

// An empty folder of this process's own for one run.
stdfs::path FreshFolder(const char* stem) {
  const stdfs::path folder = bench::TempPath(stem);
  std::error_code ignored;
  stdfs::remove_all(folder, ignored);
  if (!stdfs::create_directory(folder)) Fail("cannot make a folder");
  return folder;
}

void BM_GetEveryFile(benchmark::State& state) {
  const FullDisk disk(state.range(0) == 0);
  const std::vector<std::string> get = {D88_COMMAND, "get", disk.path.string(),
                                        "-o", "out"};
  // What one run writes, for the limit to write the same.
  const stdfs::path probe = FreshFolder("d88_get_probe");
  if (Run(get, probe) != 0) Fail("d88 get failed");
  std::vector<std::string> limit = {BENCH_LIMIT};
  std::vector<std::string> flushed = {BENCH_LIMIT, "--flush"};
  size_t files = 0;
  for (const stdfs::directory_entry& each :
       stdfs::directory_iterator(probe / "out")) {
    const std::string file = each.path().filename().string() + "=" +
                             std::to_string(each.file_size());
    limit.push_back(file);
    flushed.push_back(file);
    ++files;
  }
  std::error_code ignored;
  stdfs::remove_all(probe, ignored);
  std::vector<double> gets, limits, flushes;
  // The three take turns, so that the machine's load moves them together.
  for (auto _ : state) {
    const stdfs::path a = FreshFolder("d88_get_a");
    const stdfs::path b = FreshFolder("d88_get_b");
    const stdfs::path c = FreshFolder("d88_get_c");
    if (!stdfs::create_directory(b / "out") ||
        !stdfs::create_directory(c / "out"))
      Fail("cannot make a folder");
    Clock::time_point start = Clock::now();
    if (Run(get, a) != 0) Fail("d88 get failed");
    gets.push_back(Seconds(start));
    start = Clock::now();
    if (Run(limit, b / "out") != 0) Fail("bench_limit failed");
    limits.push_back(Seconds(start));
    start = Clock::now();
    if (Run(flushed, c / "out") != 0) Fail("bench_limit --flush failed");
    flushes.push_back(Seconds(start));
    for (const stdfs::path& folder : {a, b, c})
      stdfs::remove_all(folder, ignored);
  }
  state.counters["files"] = static_cast<double>(files);
  state.counters["get_ms"] = Median(gets) * 1e3;
  state.counters["limit_ms"] = Median(limits) * 1e3;
  state.counters["flushed_ms"] = Median(flushes) * 1e3;
  state.counters["ratio"] = Median(gets) / Median(limits);
  state.counters["ratio_flushed"] = Median(gets) / Median(flushes);
}
// Argument 0: the FAT12 disk; 1: the N88-BASIC disk.
BENCHMARK(BM_GetEveryFile)
    ->ArgName("n88")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
