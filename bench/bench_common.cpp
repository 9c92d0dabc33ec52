// The benchmarks' files and timings.
#include "bench_common.h"

#include <unistd.h>

#include <algorithm>

namespace bench {

std::filesystem::path TempPath(const std::string& stem) {
  return std::filesystem::temp_directory_path() /
         (stem + "." + std::to_string(::getpid()) + ".d88");
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Sorts its own copy, so the caller's order stays. `times` must not be empty; of an even count the
// upper middle is taken, index 2 of 4.
double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace bench
