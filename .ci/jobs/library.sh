# shellcheck shell=bash
# needs: native
# The library as its users take it, from a fresh install tree: what the
# shared object exports, its headers and manual pages, outside programs
# built through pkg-config and find_package (shared and static, C and
# C++ from C++11 to C++20), the Python module installed with pip and its
# tests, all on images of the project's builder; the d88 command of the
# install tree, on its run path alone; then the install commands of the
# README and docs/library.md as they stand.
job_library() {
  echo "== libd88: an install tree, outside programs, the Python module, the docs' commands"
  local prefix dir images libdir
  prefix=$(new_scratch)
  dir=$(new_scratch)
  images=$(new_scratch)
  cmake --install build --prefix "$prefix" >/dev/null
  # A prefix other than /usr takes plain lib.
  libdir=$prefix/lib
  expect_library_exports "$libdir/libd88.so.1"
  [ "$(readelf -d "$libdir/libd88.so.1" |
    sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')" = libd88.so.1 ]
  expect_public_headers "$prefix"
  expect_function_pages "$prefix/share/man"
  make_sample "$images/sample.d88"
  build/make_case_images "$images"
  expect_prefix_d88 "$prefix" "$images/sample.d88"
  export PKG_CONFIG_PATH="$libdir/pkgconfig"
  # shellcheck disable=SC2046 # pkg-config's flags are words
  cc -std=c99 -Wall -Wextra -Werror -pedantic examples/list_image.c \
    $(pkg-config --cflags --libs d88) -o "$dir/list_image"
  # shellcheck disable=SC2046
  cc -std=c99 -Wall -Wextra -Werror -pedantic examples/list_image.c \
    $(pkg-config --static --cflags --libs d88-static) \
    -o "$dir/list_image_static"
  local std programs=("$dir/list_image_static")
  for std in 11 14 17 20; do
    # shellcheck disable=SC2046
    c++ -std=c++$std -Wall -Wextra -Wshadow -Werror examples/list_image.cpp \
      $(pkg-config --cflags --libs d88) -o "$dir/list_image_cxx$std"
    programs+=("$dir/list_image_cxx$std")
  done
  cmake -S examples -B "$dir/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$dir/build"
  programs+=("$dir"/build/list_image{,_static,_cxx})
  expect_c_library_alone "$dir/list_image_static"
  expect_c_library_alone "$dir/build/list_image_static"
  debian_python -m venv --system-site-packages "$dir/venv"
  "$dir/venv/bin/pip" install --no-index --no-cache-dir ./python
  local image program
  for image in "$images"/*.d88; do
    LD_LIBRARY_PATH="$libdir" "$dir/list_image" "$image" >"$dir/c.txt"
    for program in "${programs[@]}"; do
      LD_LIBRARY_PATH="$libdir" "$program" "$image" | cmp - "$dir/c.txt"
    done
    "$dir/venv/bin/python" examples/list_image.py "$image" | cmp - "$dir/c.txt"
  done
  D88_TEST_IMAGES="$images" \
    "$dir/venv/bin/python" -m pytest -q -p no:cacheprovider python/tests
  unset PKG_CONFIG_PATH
  local tree
  tree=$(new_scratch)
  run_documented README.md "$tree"
  tree=$(new_scratch)
  run_documented docs/library.md "$tree"
  # The documented static link needs no libd88.so.
  expect_c_library_alone "$tree/list_image_static"
}

# Fails unless the shared object $1 exports C functions d88_* alone, each
# under a version node D88_1 or D88_1.N (no C++ symbol, nothing
# unversioned), and exactly those that the symbols file lists, each under
# the node it names there.
expect_library_exports() {
  local defined others exported
  defined=$(nm -D --defined-only "$1" | awk '{print $2, $3}')
  others=$(echo "$defined" |
    grep -Ev '^(T d88_[a-z_]+@@D88_1(\.[0-9]+)?|A D88_1(\.[0-9]+)?)$' ||
    true)
  if [ -n "$others" ]; then
    echo "$1 exports more than its interface:" >&2
    echo "$others" >&2
    exit 1
  fi
  exported=$(echo "$defined" |
    sed -n 's/^T \(d88_[a-z_]*\)@@\(D88_1[.0-9]*\)$/\1@\2/p' | sort)
  if [ -z "$exported" ] ||
      [ "$exported" != "$(listed_versioned_symbols | sort)" ]; then
    echo "$1 exports other functions than packaging/libd88-1/symbols lists:" >&2
    diff <(listed_versioned_symbols | sort) <(echo "$exported") >&2 || true
    exit 1
  fi
}

# Fails unless prefix $1 holds, under include/, the four public headers
# alone.
expect_public_headers() {
  local headers public
  public='./d88/d88.h ./d88/d88.hpp ./d88/d88_export.h ./d88/d88_fs.h '
  public+='./d88/d88_version.h '
  headers=$(cd "$1/include" && find . ! -type d | sort | tr '\n' ' ')
  if [ "$headers" != "$public" ]; then
    echo "$1/include holds other files than the public headers: $headers" >&2
    exit 1
  fi
}

# Fails unless prefix $1 holds libd88 alone: its libraries, its public
# headers, the .pc files, the CMake package and d88(3) with a page for
# each function; no tool and no page of the tool's.
expect_library_alone() {
  local others pattern
  pattern='^(include/d88/[a-z0-9_]+\.hp?p?|lib/libd88\.(a|so[.0-9]*)'
  pattern+='|lib/pkgconfig/d88(-static)?\.pc'
  pattern+='|lib/cmake/d88/d88[A-Za-z-]*\.cmake'
  pattern+='|share/man/man3/d88(_[a-z_]+)?\.3\.gz)$'
  # shellcheck disable=SC2015 # the || true is for grep's finding nothing
  others=$(cd "$1" && find . ! -type d | sed 's|^\./||' |
    grep -Ev "$pattern" || true)
  if [ -n "$others" ]; then
    echo "$1 holds more than libd88:" >&2
    echo "$others" >&2
    exit 1
  fi
  expect_public_headers "$1"
  expect_function_pages "$1/share/man"
}

# Fails unless the d88 of prefix $1 runs on image $2 with no
# LD_LIBRARY_PATH: its run path, $ORIGIN/../lib, leads it to the prefix's
# own libd88.so.1.
expect_prefix_d88() {
  local runpath
  runpath=$(readelf -d "$1/bin/d88" |
    sed -n 's/.*Library runpath: \[\(.*\)\]/\1/p')
  echo "$1/bin/d88: RUNPATH $runpath"
  if [ "$runpath" != "\$ORIGIN/../lib" ] ||
      ! env -u LD_LIBRARY_PATH ldd "$1/bin/d88" |
      grep -q "libd88\.so\.1 => $1/bin/\.\./lib/libd88\.so\.1 "; then
    echo "the d88 of $1 does not find $1/lib/libd88.so.1 by itself" >&2
    exit 1
  fi
  env -u LD_LIBRARY_PATH "$1/bin/d88" --version
  env -u LD_LIBRARY_PATH "$1/bin/d88" list "$2"
}

# Runs the commands of the blocks marked ```sh ci in document $1, in order
# and as written, as a user of a fresh machine would: in a copy of the
# source folder without its build folders, made in the empty folder $2,
# with a fresh $HOME and a plain environment. They must install libd88
# alone into ~/.local.
run_documented() {
  local tree=$2 home commands log
  home=$(new_scratch)
  commands=$(new_scratch)/commands.sh
  log=$(new_scratch)/commands.log
  awk '/^```sh ci$/ { take = 1; next } /^```$/ { take = 0 } take' "$1" \
    >"$commands"
  if [ ! -s "$commands" ]; then
    echo "$1 has no commands marked for CI" >&2
    exit 1
  fi
  echo "-- the commands of $1:"
  cat "$commands"
  tar -cf - --exclude=./.git --exclude='./build*' --exclude=node_modules . |
    tar -xf - -C "$tree"
  # pip is told not to look for an index: this machine has no network.
  if ! (cd "$tree" && env -i HOME="$home" LANG=C.UTF-8 \
      PATH=/usr/local/bin:/usr/bin:/bin PIP_NO_INDEX=1 \
      PIP_DISABLE_PIP_VERSION_CHECK=1 bash -euo pipefail "$commands" \
      >"$log" 2>&1); then
    tail -n 40 "$log" >&2
    echo "the commands of $1 failed" >&2
    exit 1
  fi
  expect_library_alone "$home/.local"
}
