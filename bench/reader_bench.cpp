// The reader alone: the cost of one step of a record walk, measured on a
// track whose wanted sector lies behind many decoy records.
#include <benchmark/benchmark.h>

#include <filesystem>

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

}  // namespace

BENCHMARK_MAIN();
