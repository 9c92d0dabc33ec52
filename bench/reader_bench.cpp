// The reader alone: the cost of one step of a record walk, measured on a
// track whose wanted sector lies behind many decoy records; and a whole
// image scanned through the C interface (every record of 64 disks listed
// and read) beside reading the file's bytes once. Goal: the scan within
// 1.5 times the plain read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "d88/d88.h"
#include "d88/d88_image.h"
#include "image_builder.h"

namespace {

void BM_RecordStep(benchmark::State& state) {
  const int decoys = static_cast<int>(state.range(0));
  testimage::ImageBuilder image;
  testimage::Disk& disk = image.AddDisk(testimage::Disk());
  disk.AddStandardTrack(0);
  testimage::SectorRecord decoy;
  decoy.c = decoy.h = decoy.r = decoy.n = 0xFF;
  disk.tracks[0].insert(disk.tracks[0].begin(), decoys, decoy);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "d88_reader_bench.d88";
  testimage::WriteFile(path.string(), image.Build());

  static d88::D88Image reader;
  reader.Open(path.c_str());
  reader.SelectDisk(0);
  uint8_t buffer[256];
  for (auto _ : state) {
    benchmark::DoNotOptimize(reader.ReadSector(0, 0, 0, 16, 1, buffer, 256));
  }
  // Each read walks the decoys and 16 sectors.
  state.SetItemsProcessed(state.iterations() * (decoys + 16));
  state.counters["ns/step"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * (decoys + 16),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  reader.Open(nullptr);
  std::filesystem::remove(path);
}
BENCHMARK(BM_RecordStep)->Arg(0)->Arg(1000)->Arg(20000);

// 64 standard disks of the four kinds, written once.
const std::filesystem::path& WholeImage() {
  static const std::filesystem::path path = [] {
    testimage::ImageBuilder image;
    const testimage::Kind kinds[] = {
        testimage::Kind::Unknown, testimage::Kind::System,
        testimage::Kind::Scenario, testimage::Kind::Campaign};
    for (uint32_t i = 0; i < 64; ++i)
      image.AddDisk(testimage::StandardDisk(kinds[i % 4], i + 1));
    const std::filesystem::path where =
        std::filesystem::temp_directory_path() / "d88_whole_scan_bench.d88";
    testimage::WriteFile(where.string(), image.Build());
    return where;
  }();
  return path;
}

void BM_ReadFileOnce(benchmark::State& state) {
  const std::string path = WholeImage().string();
  std::vector<uint8_t> block(64 * 1024);
  size_t total = 0;
  for (auto _ : state) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), in)) > 0)
      total += got;
    std::fclose(in);
  }
  benchmark::DoNotOptimize(total);
  state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMillisecond);

void BM_WholeImageScanC(benchmark::State& state) {
  const std::string path = WholeImage().string();
  static d88_record records[64];
  static uint8_t data[65536];
  size_t total = 0;
  for (auto _ : state) {
    d88_image* image = d88_open(path.c_str());
    for (int disk = 0; disk < d88_disk_count(image); ++disk)
      for (int track = 0; track < 164; ++track) {
        const int count = d88_track_records(image, disk, track, records, 64);
        for (int i = 0; i < count && i < 64; ++i)
          total += d88_read_record(image, &records[i], data, sizeof data);
      }
    d88_close(image);
  }
  benchmark::DoNotOptimize(total);
  state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_WholeImageScanC)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
