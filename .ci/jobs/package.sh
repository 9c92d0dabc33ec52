# shellcheck shell=bash
# needs: native
# The five Debian packages built from the native build and linted; the
# tool's unpacked and run (also as an install without its recommended
# packages has it), the library's symbols file checked, d88-utils unpacked
# beside libd88-1 and run, and the library's three installed with d88-utils
# to build and run the examples and d88 against /usr.
job_package() {
  echo "== Debian packages: the tool, libd88-1, libd88-dev, python3-d88, d88-utils"
  rm -f build/*.deb
  cmake --build build --target package
  local deb utils unpacked libraries=()
  deb=$(only_match 'build/d88extract_*.deb')
  utils=$(only_match 'build/d88-utils_*.deb')
  for package in libd88-1 libd88-dev python3-d88; do
    libraries+=("$(only_match "build/${package}_*.deb")")
  done
  for package in "$deb" "$utils" "${libraries[@]}"; do
    dpkg-deb -c "$package"
    dpkg-deb -I "$package"
  done
  lintian --fail-on error,warning "$deb" "$utils" "${libraries[@]}"
  expect_package_relations "$deb"
  expect_utils_relations "$utils"
  expect_package_symbols "${libraries[0]}"
  unpacked=$(new_scratch)
  dpkg -x "$deb" "$unpacked"
  run_on_sample "$unpacked/usr/bin/d88extract"
  without_recommends "$unpacked/usr/bin/d88extract"
  japanese_manual_page "$deb"
  unpacked_utils "$utils" "${libraries[0]}"
  installed_library "$utils" "${libraries[@]}"
}

# Fails unless package $1 (d88-utils) depends on libd88-1 at a version
# that its symbols file names, through dpkg-shlibdeps, and on the C
# library, and recommends nothing.
expect_utils_relations() {
  local depends recommends relation versions
  depends=$(dpkg-deb -f "$1" Depends)
  recommends=$(dpkg-deb -f "$1" Recommends)
  versions=$(sed -n 's/^ [^ ]* \([0-9.]*\)$/\1/p' \
    packaging/libd88-1/symbols | sort -u)
  relation=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//' | grep '^libd88' ||
    true)
  if ! [[ "$relation" =~ ^libd88-1\ \(\>=\ ([0-9.]+)\)$ ]] ||
      ! grep -qx "${BASH_REMATCH[1]//./\\.}" <<<"$versions" ||
      ! [[ "$depends" =~ (^|,\ )libc6\ \(\>=\ [0-9.]+\)(,|$) ]] ||
      [ -n "$recommends" ]; then
    echo "$1: Depends: $depends; Recommends: $recommends" >&2
    exit 1
  fi
}

# Unpacks d88-utils $1 beside libd88-1 $2 and runs its d88 with that
# library alone. The d88 carries no run path (lintian passes over one of
# $ORIGIN).
unpacked_utils() {
  local root libdir
  root=$(new_scratch)
  dpkg -x "$1" "$root"
  dpkg -x "$2" "$root"
  if readelf -d "$root/usr/bin/d88" | grep -E '\((RPATH|RUNPATH)\)'; then
    echo "the packaged d88 carries a run path" >&2
    exit 1
  fi
  libdir=$(dirname "$(only_match "$root/usr/lib/*/libd88.so.1")")
  # The output is taken whole before it is searched: under pipefail, a grep
  # -q that stops at its first match can fail the writer with SIGPIPE.
  local linked
  linked=$(LD_LIBRARY_PATH=$libdir ldd "$root/usr/bin/d88")
  if ! grep -q "libd88\.so\.1 => $libdir/" <<<"$linked"; then
    echo "the unpacked d88 does not take the unpacked libd88.so.1" >&2
    exit 1
  fi
  run_d88_on_sample "$root/usr/bin/d88" env LD_LIBRARY_PATH="$libdir"
}

# d88 of the installed d88-utils on the sample, checked against the
# installed python3-d88: its listing as JSON gives each disk's name, offset
# and size, and its hashes each disk's SHA-1 and CRC-32 of those bytes and
# the SHA-1 of its content. man finds d88(1), and d88(3) still in section 3.
installed_utils() {
  local dir
  dir=$(new_scratch)
  make_sample "$dir/sample.d88"
  run_d88_on_sample /usr/bin/d88
  (cd "$dir" && d88 list --json sample.d88 >list.json &&
    d88 hash sample.d88 >hash.txt)
  debian_python - "$dir/sample.d88" "$dir/list.json" "$dir/hash.txt" <<'EOF'
import hashlib, json, sys, zlib
import d88
image_path, list_path, hash_path = sys.argv[1:]
raw = open(image_path, "rb").read()
listed = [(disk["name"], disk["offset"], disk["size"])
          for disk in json.load(open(list_path))["disks"]]
with d88.open(image_path) as image:
    disks = [(disk.name.decode(), disk.offset, disk.size) for disk in image]
    hashes = []
    for index, (_, offset, size) in enumerate(disks):
        data = raw[offset:offset + size]
        hashes.append("disk %d: sha1 %s crc32 %08x content-sha1 %s\n" % (
            index + 1, hashlib.sha1(data).hexdigest(), zlib.crc32(data),
            image.content_hash(index)))
if listed != disks:
    sys.exit("d88 list --json: %r, python3-d88: %r" % (listed, disks))
if open(hash_path).read() != "".join(hashes):
    sys.exit("d88 hash gave other sums than these:\n" + "".join(hashes))
EOF
  [ "$(man -w d88)" = /usr/share/man/man1/d88.1.gz ]
  [ "$(man -w 3 d88)" = /usr/share/man/man3/d88.3.gz ]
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

# Installs the packages $@, d88-utils and the library's three, and builds
# and runs the examples against them as a user of Debian would: through
# pkg-config (shared and static, C and C++), through find_package, and the
# Python module of python3-d88; d88 runs as installed. Then removes them.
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
  installed_utils
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q \
    d88-utils python3-d88 libd88-dev libd88-1
}

# Installs package $1 and shows that man finds its Japanese page under a
# Japanese locale, and the English one otherwise; then removes it.
japanese_manual_page() {
  local page
  if ! grep -qix 'ja_JP.utf8' <<<"$(locale -a)"; then
    localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$1"
  page=$(LANG=ja_JP.UTF-8 man -w d88extract)
  echo "LANG=ja_JP.UTF-8 man -w d88extract: $page"
  [ "$page" = /usr/share/man/ja/man1/d88extract.1.gz ]
  [ "$(LANG=C man -w d88extract)" = /usr/share/man/man1/d88extract.1.gz ]
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q d88extract
}
