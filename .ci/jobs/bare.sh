# shellcheck shell=bash
# A machine with only a compiler: the demo works, an archive is refused
# with its message, and the test command fails naming the packages.
job_bare() {
  echo "== a machine with only a compiler: the demo, and a test command that fails"
  local bare=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_LibArchive=ON)
  local log
  log=$(new_scratch)
  rm -rf build-bare build-bare-tests
  cmake -S . -B build-bare "${bare[@]}" | tee "$log/configure.log"
  grep -q "Not building the tests: GoogleTest not found (Debian: libgtest-dev libgmock-dev)" \
    "$log/configure.log"
  grep -q "Not building the benchmark: Google Benchmark not found (Debian: libbenchmark-dev)" \
    "$log/configure.log"
  grep -q "Not building the archive support: libarchive and zlib not found (Debian: libarchive-dev zlib1g-dev)" \
    "$log/configure.log"
  cmake --build build-bare --target demo --parallel
  expect_demo_files build-bare/demo
  # Such a build refuses an archive with its message, walking none of it.
  (cd "$log" && cmake -E copy "$OLDPWD/build-bare/demo/sample.d88" . &&
    cmake -E tar cf sample.zip --format=zip sample.d88)
  mkdir "$log/run"
  if (cd "$log/run" &&
      "$OLDPWD/build-bare/d88extract" ../sample.zip 2>../err >/dev/null); then
    echo "a build without archive support took an archive" >&2
    exit 1
  fi
  expect_no_archive_support "$log/err"
  [ -z "$(ls -A "$log/run")" ]
  if cmake -S . -B build-bare-tests -DD88EXTRACT_TESTS=ON "${bare[@]}" \
      >"$log/tests.log" 2>&1; then
    echo "the test command configured without GoogleTest" >&2
    exit 1
  fi
  grep -q "libgtest-dev libgmock-dev" "$log/tests.log"
  rm -rf build-bare build-bare-tests
}
