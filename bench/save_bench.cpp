// Saves of a 64-disk image of 77 MiB, each disk a raw 2HD image of 1.2 MB
// taken in with d88_add_raw_disk: unedited, and with one sector of each
// disk rewritten (as many bytes, before the timing), the image opened from
// its file and from memory, written with d88_save to a file and with
// d88_save_memory into a buffer, each beside one write() of as many bytes
// to a file (truncated, or new and renamed into place as d88_save does).
// Goal: 1.5 of that write.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench_common.h"
#include "d88/d88.h"

namespace {

constexpr int Disks = 64;
constexpr size_t RawSize = 1228800;  // 80 cylinders, 2 heads, 15 x 512

using bench::Clock;
using bench::Median;
using bench::MedianTime;
using bench::Seconds;
using bench::TempPath;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "save_bench: %s\n", what);
  std::exit(1);
}

// The image, built once: its bytes, its file, and where saves go.
struct SaveImage {
  SaveImage()
      : path(TempPath("d88_save_bench_in")),
        saved(TempPath("d88_save_bench_out")),
        plain(TempPath("d88_save_bench_write")) {
    d88_image* image = d88_new();
    std::vector<uint8_t> raw(RawSize);
    for (int disk = 0; disk < Disks; ++disk) {
      for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<uint8_t>(i * 131 + (i >> 9) + disk * 7);
      char name[17];
      std::snprintf(name, sizeof name, "DISK %02d", disk);
      if (d88_add_raw_disk(image, raw.data(), raw.size(), name) != disk)
        Fail("cannot build the image");
    }
    bytes.resize(d88_save_memory(image, nullptr, 0));
    if (d88_save_memory(image, bytes.data(), bytes.size()) != bytes.size() ||
        d88_save(image, path.c_str()) != 1)
      Fail("cannot save the built image");
    d88_close(image);
  }
  ~SaveImage() {
    std::error_code ignored;
    for (const auto& file : {path, saved, plain})
      std::filesystem::remove(file, ignored);
    std::filesystem::remove(plain.string() + ".tmp", ignored);
  }
  SaveImage(const SaveImage&) = delete;
  SaveImage& operator=(const SaveImage&) = delete;

  std::filesystem::path path, saved, plain;
  std::vector<uint8_t> bytes;
};

const SaveImage& Image() {
  static const SaveImage image;
  return image;
}

// One write() of the image's bytes to a file: the file truncated first,
// as a program that has its bytes at hand would save them; or, `renamed`,
// a new file beside it that then takes its name, the steps d88_save takes.
bool WriteOnce(const std::filesystem::path& path,
               const std::vector<uint8_t>& bytes, bool renamed) {
  const std::string name = path.string();
  const std::string temporary = name + ".tmp";
  const int file =
      renamed ? ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644)
              : ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file, bytes.data() + done, bytes.size() - done);
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  return ::close(file) == 0 && done == bytes.size() &&
         (!renamed || std::rename(temporary.c_str(), name.c_str()) == 0);
}

// The median of plain writes back to back, for `seconds` (at least 10).
double MedianWrite(bool renamed, double seconds) {
  const SaveImage& image = Image();
  return MedianTime(10, seconds, [&] {
    if (!WriteOnce(image.plain, image.bytes, renamed)) Fail("write() failed");
  });
}

// Times `save` and then, in the same sitting, plain writes of each kind
// for half as long: `ratio` is the median save over the median write to a
// truncated file, `ratio_renamed` over that of a write renamed into place,
// so that the host's load moves them together.
template <typename Save>
void RunSave(benchmark::State& state, Save save) {
  const SaveImage& image = Image();
  std::vector<double> saves;
  const Clock::time_point begun = Clock::now();
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (!save()) {
      state.SkipWithError("the save failed");
      return;
    }
    saves.push_back(Seconds(start));
  }
  const double spent = Seconds(begun);
  const double write = MedianWrite(false, spent / 2);
  const double renamed = MedianWrite(true, spent / 2);
  state.counters["ratio"] = Median(saves) / write;
  state.counters["ratio_renamed"] = Median(saves) / renamed;
  state.counters["write_ms"] = write * 1e3;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(image.bytes.size()));
}

// renamed: a new file renamed into place rather than a truncated one.
void BM_WriteOnce(benchmark::State& state) {
  const SaveImage& image = Image();
  for (auto _ : state)
    if (!WriteOnce(image.plain, image.bytes, state.range(0) != 0))
      Fail("write() failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(image.bytes.size()));
}
BENCHMARK(BM_WriteOnce)
    ->ArgName("renamed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The image opened from its file (`memory` 0) or from its bytes (1), with
// one sector of each disk rewritten by as many bytes where `edited`: track
// 2 * disk % 160, sector 1 + disk % 15.
d88_image* Open(bool memory, bool edited) {
  const SaveImage& image = Image();
  d88_image* opened =
      memory ? d88_open_memory(image.bytes.data(), image.bytes.size())
             : d88_open(image.path.c_str());
  if (opened == nullptr) Fail("cannot open the image");
  uint8_t sector[512];
  for (int disk = 0; edited && disk < Disks; ++disk) {
    std::fill(sector, sector + sizeof sector, static_cast<uint8_t>(disk));
    const int track = 2 * disk % 160;
    if (d88_write_sector(opened, disk, track, track / 2, track % 2,
                         1 + disk % 15, 2, sector, sizeof sector) != 1)
      Fail("cannot write a sector");
  }
  return opened;
}

void BM_Save(benchmark::State& state) {
  d88_image* image = Open(state.range(0) != 0, state.range(1) != 0);
  const std::string path = Image().saved.string();
  RunSave(state, [&] { return d88_save(image, path.c_str()) == 1; });
  d88_close(image);
}

void BM_SaveMemory(benchmark::State& state) {
  d88_image* image = Open(state.range(0) != 0, state.range(1) != 0);
  static std::vector<uint8_t> buffer(Image().bytes.size());
  RunSave(state, [&] {
    return d88_save_memory(image, buffer.data(), buffer.size()) ==
           buffer.size();
  });
  d88_close(image);
}

// memory: opened from its bytes; edited: one sector of each disk rewritten.
BENCHMARK(BM_Save)
    ->ArgNames({"memory", "edited"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMemory)
    ->ArgNames({"memory", "edited"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
