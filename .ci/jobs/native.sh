# shellcheck shell=bash
# The native build and its suite; its programs (build/d88extract, the
# sample's and the cases' generators) serve the jobs that need native.
job_native() {
  echo "== native build and tests"
  cmake -S . -B build -DD88EXTRACT_TESTS=ON -DD88EXTRACT_ARCHIVES=ON \
    -DD88EXTRACT_D88_COMMAND=ON &&
    cmake --build build --parallel &&
    ctest --test-dir build --output-on-failure --no-tests=error
  # The tool needs the C library alone at start-up: no C++ runtime, and the
  # archive libraries only when an archive comes.
  if readelf -d build/d88extract | grep NEEDED | grep -v 'libc\.so'; then
    echo "the tool links more than the C library" >&2
    exit 1
  fi
}
