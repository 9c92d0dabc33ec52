# shellcheck shell=bash
# The suite under AddressSanitizer and UndefinedBehaviorSanitizer.
job_sanitizers() {
  echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake -S . -B build-asan -DD88EXTRACT_SANITIZE=ON -DD88EXTRACT_TESTS=ON \
    -DD88EXTRACT_ARCHIVES=ON -DD88EXTRACT_BENCH=OFF
  cmake --build build-asan --parallel
  ctest --test-dir build-asan --output-on-failure --no-tests=error
}
