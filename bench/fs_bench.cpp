// The file systems: an image of 64 disks of the builder, FAT12 (PC-98 2HD)
// and N88-BASIC (2D) by turns, each full of files, every file of every
// disk listed and read through d88_fs.h, beside the scan that reads every
// record of the same file (d88_track_records, d88_read_record). Goal: the
// file systems' read at most 1.5 times that scan (`ratio`).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench_common.h"
#include "d88/d88.h"
#include "d88/d88_fs.h"
#include "fs_image_builder.h"
#include "image_builder.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Seconds;

struct FullImage {
  FullImage() : path(bench::TempPath("d88_fs_bench")) {
    d88test::ImageBuilder image;
    for (int i = 0; i < 64; ++i) {
      d88test::FsFile file;
      file.attributes = 0x01;
      if (i % 2 == 0) {
        // 1,221 clusters of 1 KB: 60 files of 20 KB.
        d88test::FatBuilder fat(d88test::FatFormat::Pc98_2hd);
        for (int f = 0; f < 60; ++f) {
          file.name = "FILE" + std::to_string(f);
          file.data.assign(20 * 1024, static_cast<uint8_t>(f + i));
          fat.AddFile(file);
        }
        image.AddDisk(fat.Build().ToDisk(0x20));
      } else {
        // 158 clusters of 2 KB: 79 files of 4 KB.
        d88test::N88Builder n88(d88test::N88Format::D2);
        for (int f = 0; f < 79; ++f) {
          file.name = "F" + std::to_string(f);
          file.data.assign(4 * 1024, static_cast<uint8_t>(f + i));
          n88.AddFile(file);
        }
        image.AddDisk(n88.Build().ToDisk(0x00));
      }
    }
    if (!d88test::WriteFile(path, image.Build())) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      std::exit(1);
    }
  }
  ~FullImage() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  FullImage(const FullImage&) = delete;
  FullImage& operator=(const FullImage&) = delete;
  std::filesystem::path path;
};

const FullImage& Full() {
  static const FullImage full;
  return full;
}

constexpr int MaxRecords = 64;
d88_record records[MaxRecords];
std::vector<uint8_t> room(64 * 1024);

// Every record of every track read, as the reader's benchmark scans.
size_t ScanReadRecord(const char* path) {
  d88_image* image = d88_open(path);
  size_t total = 0;
  for (int disk = 0; disk < d88_disk_count(image); ++disk)
    for (int track = 0; track < D88_MAX_TRACKS; ++track) {
      const int count =
          d88_track_records(image, disk, track, records, MaxRecords);
      for (int i = 0; i < count && i < MaxRecords; ++i)
        total += d88_read_record(image, &records[i], room.data(), room.size());
    }
  d88_close(image);
  return total;
}

// Every file of every disk listed, and read unless `listOnly`.
size_t ReadEveryFile(const char* path, bool listOnly) {
  d88_image* image = d88_open(path);
  size_t total = 0;
  for (int disk = 0; disk < d88_disk_count(image); ++disk) {
    d88_fs* fs = d88_fs_open(image, disk, D88_FS_AUTO);
    for (int i = 0; i < d88_fs_count(fs); ++i) {
      d88_fs_entry entry;
      d88_fs_get_entry(fs, i, &entry);
      if (!listOnly) total += d88_fs_read(fs, i, room.data(), room.size());
    }
    d88_fs_close(fs);
  }
  d88_close(image);
  return total;
}

template <typename Run>
double MedianOf(benchmark::State& state, Run run, size_t* total) {
  std::vector<double> times;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    *total += run();
    times.push_back(Seconds(start));
  }
  return Median(times);
}

// Argument 1: the file systems opened and listed, no file read, to tell
// the listing's share from the reads'.
void BM_FsReadEveryFile(benchmark::State& state) {
  const std::string path = Full().path.string();
  const bool listOnly = state.range(0) != 0;
  size_t total = 0;
  const double files = MedianOf(
      state, [&] { return ReadEveryFile(path.c_str(), listOnly); }, &total);
  std::vector<double> scans;
  for (int i = 0; i < 10; ++i) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(ScanReadRecord(path.c_str()));
    scans.push_back(Seconds(start));
  }
  state.counters["ratio"] = files / Median(scans);
  state.counters["scan_ms"] = Median(scans) * 1e3;
  state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_FsReadEveryFile)
    ->ArgName("list_only")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
