# shellcheck shell=bash
# needs: native
# The page: built with Debian's emscripten, the suite under node, and the
# page itself end to end in Debian's Chromium.
job_web() {
  echo "== the page: emscripten build, the suite under node, Chromium end to end"
  install_packages emscripten node-acorn chromium p7zip-full zip unzip \
    fonts-ipafont-gothic
  add_source_entries
  # emcc runs Debian's acorn with the node on PATH, which need not be
  # Debian's own and then does not look where Debian keeps it.
  NODE_PATH=$(dirname "$(dpkg -L node-acorn |
    grep -m1 '/node_modules/acorn$\|/nodejs/acorn$')")
  export NODE_PATH
  local archives
  archives=$(new_scratch)
  bash cmake/archive-libraries.sh web "$archives"
  rm -rf build-web
  local log
  log=$(new_scratch)
  cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
    -DD88EXTRACT_TESTS=ON -DD88EXTRACT_ARCHIVES=ON \
    -DD88EXTRACT_STATIC_ARCHIVES="$archives" | tee "$log/configure.log"
  # The browser's build has no benchmark, and asks for none.
  if grep -q libbenchmark-dev "$log/configure.log"; then
    echo "the browser's configure suggests libbenchmark-dev" >&2
    exit 1
  fi
  cmake --build build-web --parallel
  # The service worker keeps every file of the built page for use offline,
  # but the README (for a folder opened as a file, which has no service
  # worker) and itself.
  local file name
  for file in build-web/web/*; do
    name=${file##*/}
    case $name in README.txt | service_worker.js) continue ;; esac
    if ! grep -q "'$name'" web/service_worker.js; then
      echo "web/service_worker.js does not keep $name" >&2
      exit 1
    fi
  done
  ctest --test-dir build-web --output-on-failure --no-tests=error -j4
  local weight
  weight=$(du -cb build-web/web/* | tail -n 1 | cut -f1)
  echo "the page's folder: $weight bytes"
  if [ "$weight" -gt $((1536 * 1024)) ]; then
    echo "the page's folder exceeds 1.5 MiB" >&2
    exit 1
  fi
  (cd tests/web && npm ci --no-audit --no-fund)
  node tests/web/e2e.mjs build-web/web build/d88extract \
    build/make_sample_image build/make_case_images tests/fixtures \
    build-web/e2e-screenshots build/d88
  rm -f build-web/d88extract-web-*.zip
  cmake --build build-web --target package
  local zip listed
  zip=$(only_match 'build-web/d88extract-web-*.zip')
  unzip -l "$zip"
  # The zip is the page: every file of its folder (the README that tells
  # how to serve it among them) and the licence.
  listed=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||' |
    grep -vx -e '' -e LICENSE | sort)
  if ! grep -q '/README.txt$' <<<"$(unzip -Z1 "$zip")"; then
    echo "the page's zip lacks its README.txt" >&2
    exit 1
  fi
  # shellcheck disable=SC2012 # the page's files have plain names
  if [ "$listed" != "$(ls build-web/web | sort)" ]; then
    # shellcheck disable=SC2086 # one line of the names
    echo "the page's zip holds other files than its folder:" $listed >&2
    exit 1
  fi
}
