// Merging several dumps: five dumps of a 64-disk image, each failed in
// other sectors, merged by d88_merge, beside reading every record of the
// five once through d88_read_track. Goal: the merge at most 3 times that.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_common.h"
#include "d88/d88.h"

namespace {

constexpr int Dumps = 5;
constexpr int Disks = 64;
constexpr size_t RawSize = 327680;  // a 2D disk: 80 tracks of 16 x 256

std::vector<std::string> paths;

// Each dump: the same 64 disks, with a failed sector on every disk at a
// place of the dump's own.
void MakeDumps() {
  if (!paths.empty()) return;
  std::vector<uint8_t> raw(RawSize);
  for (size_t i = 0; i < raw.size(); ++i)
    raw[i] = static_cast<uint8_t>(i * 13 + (i >> 10));
  for (int d = 0; d < Dumps; ++d) {
    d88_image* image = d88_new();
    for (int disk = 0; disk < Disks; ++disk) {
      d88_add_raw_disk(image, raw.data(), raw.size(), "DUMP");
      const int track = (disk + d * 7) % 80;
      d88_record records[16];
      d88_track_records(image, disk, track, records, 16);
      std::vector<std::vector<uint8_t>> data(16, std::vector<uint8_t>(256));
      const void* pointers[16];
      for (int i = 0; i < 16; ++i) {
        d88_read_record(image, &records[i], data[i].data(), 256);
        pointers[i] = data[i].data();
      }
      records[d % 16].status = 0xB0;
      d88_set_track(image, disk, track, records, pointers, 16);
    }
    paths.push_back(
        bench::TempPath("d88_merge_bench_" + std::to_string(d)).string());
    d88_save(image, paths.back().c_str());
    d88_close(image);
  }
}

void BM_ReadDumps(benchmark::State& state) {
  MakeDumps();
  std::vector<d88_record> records(64);
  std::vector<size_t> lengths(64);
  std::vector<uint8_t> data(64 * 1024);
  for (auto _ : state) {
    for (const std::string& path : paths) {
      d88_image* image = d88_open(path.c_str());
      for (int disk = 0; disk < d88_disk_count(image); ++disk)
        for (int track = 0; track < 164; ++track)
          benchmark::DoNotOptimize(
              d88_read_track(image, disk, track, records.data(), lengths.data(),
                             64, data.data(), data.size()));
      d88_close(image);
    }
  }
}
BENCHMARK(BM_ReadDumps)->Unit(benchmark::kMillisecond);

void BM_MergeDumps(benchmark::State& state) {
  MakeDumps();
  for (auto _ : state) {
    d88_image* dumps[Dumps];
    for (int d = 0; d < Dumps; ++d) dumps[d] = d88_open(paths[d].c_str());
    d88_merge_report* report = nullptr;
    d88_image* merged = d88_merge(dumps, Dumps, &report);
    if (merged == nullptr || d88_merge_count(report) != Disks)
      state.SkipWithError("the merge did not mend the first dump's sectors");
    d88_merge_free(report);
    d88_close(merged);
    for (d88_image* dump : dumps) d88_close(dump);
  }
}
BENCHMARK(BM_MergeDumps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const std::string& path : paths) std::remove(path.c_str());
  return 0;
}
