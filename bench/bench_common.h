// What the library's benchmarks share: files of their own process, and the
// timings they set beside their plain reads and writes.
#ifndef BENCH_BENCH_COMMON_H_
#define BENCH_BENCH_COMMON_H_

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// A file of this process alone in the temporary folder, `stem`.PID.d88:
// runs side by side do not share files.
std::filesystem::path TempPath(const std::string& stem);

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since);

double Median(std::vector<double> times);

// The median time of `once` run back to back, at least `runs` times and
// for at least `seconds`.
template <typename Once>
double MedianTime(size_t runs, double seconds, Once once) {
  std::vector<double> times;
  const Clock::time_point from = Clock::now();
  while (times.size() < runs || Seconds(from) < seconds) {
    const Clock::time_point start = Clock::now();
    once();
    times.push_back(Seconds(start));
  }
  return Median(times);
}

}  // namespace bench

#endif  // BENCH_BENCH_COMMON_H_
