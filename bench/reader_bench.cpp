// The reader alone: the cost of one step of a record walk, measured on a
// track whose wanted sector lies behind many decoy records; and a whole
// image of 64 disks, every record listed, alone and then read through the
// C interface in three ways, each beside one read() of the file. Goals, as
// a multiple of that read: d88_read_record 1.2, d88_record_data from
// memory 0.5, d88_read_sector 2.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench_common.h"
#include "d88/d88.h"
#include "d88/d88_image.h"
#include "image_builder.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::MedianTime;
using bench::Seconds;
using bench::TempPath;

void BM_RecordStep(benchmark::State& state) {
  const int decoys = static_cast<int>(state.range(0));
  d88test::ImageBuilder image;
  d88test::Disk& disk = image.AddDisk(d88test::Disk());
  disk.AddStandardTrack(0);
  d88test::SectorRecord decoy;
  decoy.c = decoy.h = decoy.r = decoy.n = 0xFF;
  disk.tracks[0].insert(disk.tracks[0].begin(), decoys, decoy);
  const std::filesystem::path path = TempPath("d88_reader_bench");
  d88test::WriteFile(path.string(), image.Build());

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

// 64 standard disks of the four kinds, every other one with 84 tracks
// rather than 80: written once, its bytes kept for the memory cases, and
// the file removed at exit.
struct WholeImage {
  WholeImage() : path(TempPath("d88_whole_scan_bench")) {
    d88test::ImageBuilder image;
    const d88test::Kind kinds[] = {
        d88test::Kind::Unknown, d88test::Kind::System, d88test::Kind::Scenario,
        d88test::Kind::Campaign};
    for (uint32_t i = 0; i < 64; ++i) {
      d88test::Disk& disk =
          image.AddDisk(d88test::StandardDisk(kinds[i % 4], i + 1));
      if (i % 2 == 1)
        for (int track = 80; track < 84; ++track) disk.AddStandardTrack(track);
    }
    bytes = image.Build();
    if (!d88test::WriteFile(path, bytes)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      std::exit(1);
    }
  }
  ~WholeImage() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  WholeImage(const WholeImage&) = delete;
  WholeImage& operator=(const WholeImage&) = delete;

  std::filesystem::path path;
  std::vector<uint8_t> bytes;
};

const WholeImage& Whole() {
  static const WholeImage whole;
  return whole;
}

// The buffer of the plain read, allocated once for the whole run.
std::vector<uint8_t>& FileBuffer() {
  static std::vector<uint8_t> buffer(Whole().bytes.size());
  return buffer;
}

// One read() of the whole file, from a warm page cache; a short read
// (which a regular file does not give) is read on.
size_t ReadOnce(const char* path, std::vector<uint8_t>& buffer) {
  const int file = ::open(path, O_RDONLY);
  if (file < 0) return 0;
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got =
        ::read(file, buffer.data() + done, buffer.size() - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  ::close(file);
  return done;
}

void BM_ReadFileOnce(benchmark::State& state) {
  const std::string path = Whole().path.string();
  std::vector<uint8_t>& buffer = FileBuffer();
  size_t total = 0;
  for (auto _ : state) total += ReadOnce(path.c_str(), buffer);
  benchmark::DoNotOptimize(total);
  state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMillisecond);

// Room for a track's records and their data, which each scan places back
// to back as a program that takes a track at a time would.
constexpr int MaxRecords = 64;
d88_record records[MaxRecords];
uint8_t trackData[MaxRecords * 256];

// Times `scan` (which returns the data bytes it got) and then, in the same
// sitting, plain reads back to back as BM_ReadFileOnce has them, for half
// as long (at least 20): `ratio` is the median scan over the median read.
// The host's load moves both by a tenth or more from one minute to the
// next; a run cut off by the scheduler does not count.
template <typename Scan>
void RunScan(benchmark::State& state, Scan scan) {
  std::vector<double> scans;
  size_t total = 0;
  const Clock::time_point begun = Clock::now();
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    total += scan();
    scans.push_back(Seconds(start));
  }
  const double spent = Seconds(begun);
  const std::string path = Whole().path.string();
  std::vector<uint8_t>& buffer = FileBuffer();
  const double read = MedianTime(20, spent / 2, [&] {
    benchmark::DoNotOptimize(ReadOnce(path.c_str(), buffer));
  });
  state.counters["ratio"] = Median(scans) / read;
  state.counters["read_ms"] = read * 1e3;
  benchmark::DoNotOptimize(total);
  state.SetBytesProcessed(static_cast<int64_t>(total));
}

// Lists every track 0 to 163 of every disk of `image` into `records` and
// hands each track's count of them to `read`, which gives the data bytes
// it got of them; closes the image and returns their sum.
template <typename Read>
size_t ScanTracks(d88_image* image, Read read) {
  size_t total = 0;
  for (int disk = 0; disk < d88_disk_count(image); ++disk)
    for (int track = 0; track < 164; ++track) {
      const int count =
          d88_track_records(image, disk, track, records, MaxRecords);
      total +=
          read(image, disk, track, count < MaxRecords ? count : MaxRecords);
    }
  d88_close(image);
  return total;
}

// Every record listed and none read: what the scans below share, from
// the file and from memory.
size_t ListRecords(d88_image* image) {
  return ScanTracks(image, [](d88_image*, int, int, int count) {
    size_t total = 0;
    for (int i = 0; i < count; ++i) total += records[i].length;
    return total;
  });
}

void BM_ListRecords(benchmark::State& state) {
  const std::string path = Whole().path.string();
  RunScan(state, [&] { return ListRecords(d88_open(path.c_str())); });
}
BENCHMARK(BM_ListRecords)->Unit(benchmark::kMillisecond);

void BM_ListRecordsMemory(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Whole().bytes;
  RunScan(state, [&] {
    return ListRecords(d88_open_memory(bytes.data(), bytes.size()));
  });
}
BENCHMARK(BM_ListRecordsMemory)->Unit(benchmark::kMillisecond);

// (a) Every record listed and read into the caller's buffer, from the file.
size_t ScanReadRecord(const char* path) {
  return ScanTracks(d88_open(path), [](d88_image* image, int, int, int count) {
    size_t placed = 0;
    for (int i = 0; i < count; ++i)
      placed += d88_read_record(image, &records[i], trackData + placed,
                                sizeof trackData - placed);
    return placed;
  });
}

void BM_ScanReadRecord(benchmark::State& state) {
  const std::string path = Whole().path.string();
  RunScan(state, [&] { return ScanReadRecord(path.c_str()); });
}
BENCHMARK(BM_ScanReadRecord)->Unit(benchmark::kMillisecond);

// (b) The same without a copy, over the file's bytes in memory: a pointer
// to each record's data, which the scan does not touch.
size_t ScanRecordDataMemory(const std::vector<uint8_t>& bytes) {
  return ScanTracks(d88_open_memory(bytes.data(), bytes.size()),
                    [](d88_image* image, int, int, int count) {
                      size_t total = 0;
                      for (int i = 0; i < count; ++i) {
                        size_t length = 0;
                        benchmark::DoNotOptimize(
                            d88_record_data(image, &records[i], &length));
                        total += length;
                      }
                      return total;
                    });
}

void BM_ScanRecordDataMemory(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Whole().bytes;
  RunScan(state, [&] { return ScanRecordDataMemory(bytes); });
}
BENCHMARK(BM_ScanRecordDataMemory)->Unit(benchmark::kMillisecond);

// (c) Every record read by its ID, the IDs taken from the track's listing,
// from the file.
size_t ScanReadSector(const char* path) {
  return ScanTracks(d88_open(path), [](d88_image* image, int disk, int track,
                                       int count) {
    size_t placed = 0;
    for (int i = 0; i < count; ++i) {
      const d88_record& id = records[i];
      placed += d88_read_sector(image, disk, track, id.c, id.h, id.r, id.n,
                                trackData + placed, sizeof trackData - placed);
    }
    return placed;
  });
}

void BM_ScanReadSector(benchmark::State& state) {
  const std::string path = Whole().path.string();
  RunScan(state, [&] { return ScanReadSector(path.c_str()); });
}
BENCHMARK(BM_ScanReadSector)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
