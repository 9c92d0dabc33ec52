# shellcheck shell=bash
# needs: native
# The four Debian packages built from the native build and linted; the
# tool's unpacked and run (also as an install without its recommended
# packages has it), the library's symbols file checked, and the library's
# three installed to build and run the examples against /usr.
job_package() {
  echo "== Debian packages: the tool, libd88-1, libd88-dev, python3-d88"
  rm -f build/*.deb
  cmake --build build --target package
  local deb unpacked libraries=()
  deb=$(only_match 'build/d88extract_*.deb')
  for package in libd88-1 libd88-dev python3-d88; do
    libraries+=("$(only_match "build/${package}_*.deb")")
  done
  for package in "$deb" "${libraries[@]}"; do
    dpkg-deb -c "$package"
    dpkg-deb -I "$package"
  done
  lintian --fail-on error,warning "$deb" "${libraries[@]}"
  expect_package_relations "$deb"
  expect_package_symbols "${libraries[0]}"
  unpacked=$(new_scratch)
  dpkg -x "$deb" "$unpacked"
  run_on_sample "$unpacked/usr/bin/d88extract"
  without_recommends "$unpacked/usr/bin/d88extract"
  japanese_manual_page "$deb"
  installed_library "${libraries[@]}"
}

# The tool $1 as a --no-install-recommends install has it: a root that
# holds the C library and nothing else. It reads the sample image, and
# refuses the sample zipped with the message of a tool without archive
# support, walking none of it.
without_recommends() {
  local root lib
  root=$(new_scratch)
  cp "$1" "$root/d88extract"
  for lib in $(ldd "$1" | grep -o '/[^ ]*'); do
    cp --parents "$lib" "$root"
  done
  make_sample "$root/sample.d88"
  (cd "$root" && cmake -E tar cf sample.zip --format=zip sample.d88)
  if chroot "$root" /d88extract /sample.zip >"$root/out" 2>"$root/err"; then
    echo "a tool without libarchive took an archive" >&2
    exit 1
  fi
  expect_no_archive_support "$root/err"
  [ ! -s "$root/out" ]
  # The plain image still comes out whole, in the root's own folder.
  chroot "$root" /d88extract /sample.d88 >/dev/null 2>&1
  expect_demo_files "$root"
}

# Fails unless package $1 (libd88-1) carries the symbols file as it is in
# packaging/ and dpkg-gensymbols finds in its library exactly the symbols
# and versions that the file lists.
expect_package_symbols() {
  local dir
  dir=$(new_scratch)
  dpkg-deb -x "$1" "$dir/root"
  dpkg-deb -e "$1" "$dir/control"
  cmp "$dir/control/symbols" packaging/libd88-1/symbols
  dpkg-gensymbols -q -c4 -plibd88-1 -v"$(project_version)" -P"$dir/root" \
    -Ipackaging/libd88-1/symbols -O"$dir/generated" </dev/null
}

# Installs the library's packages $@ and builds and runs the examples
# against them as a user of Debian would: through pkg-config (shared and
# static, C and C++), through find_package, and the Python module of
# python3-d88; then removes them.
installed_library() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${@/#/./}"
  local dir
  dir=$(new_scratch)
  # shellcheck disable=SC2046 # pkg-config's flags are words
  cc -std=c99 -Wall -Wextra -Werror -pedantic examples/list_image.c \
    $(pkg-config --cflags --libs d88) -o "$dir/list_image"
  # shellcheck disable=SC2046
  cc -std=c99 -Wall -Wextra -Werror -pedantic examples/list_image.c \
    $(pkg-config --static --cflags --libs d88-static) \
    -o "$dir/list_image_static"
  expect_c_library_alone "$dir/list_image_static"
  # shellcheck disable=SC2046
  c++ -std=c++11 -Wall -Wextra -Wshadow -Werror examples/list_image.cpp \
    $(pkg-config --cflags --libs d88) -o "$dir/list_image_cxx"
  cmake -S examples -B "$dir/build" >/dev/null
  cmake --build "$dir/build"
  make_sample "$dir/sample.d88"
  "$dir/list_image" "$dir/sample.d88" >"$dir/c.txt"
  local program
  for program in "$dir/list_image_static" "$dir/list_image_cxx" \
      "$dir"/build/list_image{,_static,_cxx}; do
    "$program" "$dir/sample.d88" | cmp - "$dir/c.txt"
  done
  debian_python examples/list_image.py "$dir/sample.d88" | cmp - "$dir/c.txt"
  [ "$(debian_python -c 'import d88; print(d88.__version__)')" = \
    "$(project_version)" ]
  expect_function_pages /usr/share/man
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q \
    python3-d88 libd88-dev libd88-1
}

# Installs package $1 and shows that man finds its Japanese page under a
# Japanese locale, and the English one otherwise; then removes it.
japanese_manual_page() {
  local page
  if ! locale -a | grep -qix 'ja_JP.utf8'; then
    localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$1"
  page=$(LANG=ja_JP.UTF-8 man -w d88extract)
  echo "LANG=ja_JP.UTF-8 man -w d88extract: $page"
  [ "$page" = /usr/share/man/ja/man1/d88extract.1.gz ]
  [ "$(LANG=C man -w d88extract)" = /usr/share/man/man1/d88extract.1.gz ]
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q d88extract
}
