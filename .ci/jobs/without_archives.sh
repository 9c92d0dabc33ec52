# shellcheck shell=bash
# The suite of a build without archive support.
job_without_archives() {
  echo "== tests of a build without archive support"
  cmake -S . -B build-noarchives -DD88EXTRACT_TESTS=ON \
    -DD88EXTRACT_ARCHIVES=OFF -DD88EXTRACT_BENCH=OFF
  cmake --build build-noarchives --parallel
  ctest --test-dir build-noarchives --output-on-failure --no-tests=error
}
