# shellcheck shell=bash
# What the jobs of .ci/run share. Sourced once by .ci/run, from the top of
# the source tree; each job's own helpers are in its file under .ci/jobs/.

# Temporary folders, and the Wine server of the windows job, go when the
# run ends, however.
scratch_base=$(mktemp -d)
cleanup() {
  if [ -d "$(wine_prefix)" ]; then
    WINEPREFIX=$(wine_prefix) wineserver -k >/dev/null 2>&1 || true
  fi
  rm -rf "$scratch_base"
}
trap cleanup EXIT

# The Wine prefix of the run, made by the windows job if it runs.
wine_prefix() {
  echo "$scratch_base/wine"
}

# Prints the path of a new temporary folder that the run removes at its end.
# Call it as `dir=$(new_scratch)`.
new_scratch() {
  mktemp -d "$scratch_base/XXXXXX"
}

# Installs those of the Debian packages named that are missing.
install_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q "${missing[@]}"
  fi
}

# Adds a source entry (deb-src) for every package entry of the machine's
# own apt sources, for `apt-get source`, once.
add_source_entries() {
  local list=/etc/apt/sources.list.d/d88extract-src.sources file
  if [ -e "$list" ] || [ -e "${list%.sources}.list" ]; then
    return
  fi
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    sed 's/^Types: deb$/Types: deb-src/' "$file"
    echo
  done >"$list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"${list%.sources}.list"
  fi
  apt-get update -q
}

# Debian's own Python, which python3-d88 and python3-pytest are for,
# whichever python3 comes first on PATH.
debian_python() {
  /usr/bin/python3 "$@"
}

# The version in the project's CMakeLists.txt.
project_version() {
  sed -n 's/^project(d88extract VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}

# The functions that libd88-1's symbols file lists, one a line.
listed_symbols() {
  sed -n 's/^ \(d88_[a-z_]*\)@D88_1[.0-9]* .*/\1/p' packaging/libd88-1/symbols
}

# The same, each with its version node: d88_open@D88_1.
listed_versioned_symbols() {
  sed -n 's/^ \(d88_[a-z_]*@D88_1[.0-9]*\) .*/\1/p' \
    packaging/libd88-1/symbols
}

# Fails unless directory $1 holds the 24 files of the sample image.
expect_demo_files() {
  local count
  count=$(find "$1" -maxdepth 1 -type f \
    \( -name DRIVER -o -name 'MUS[0-2][0-9][0-9]' \) | wc -l)
  if [ "$count" -ne 24 ]; then
    echo "expected the 24 files of the sample image in $1, found $count" >&2
    exit 1
  fi
}

# Prints the one file that glob $1 matches; fails on none or several.
only_match() {
  local matches
  mapfile -t matches < <(compgen -G "$1" || true)
  if [ "${#matches[@]}" -ne 1 ]; then
    echo "expected one file for $1, found ${#matches[@]}: ${matches[*]}" >&2
    exit 1
  fi
  echo "${matches[0]}"
}

# Writes the sample image to $1 with the native build's generator.
make_sample() {
  build/make_sample_image "$1"
}

# Runs tool $1 (then the words of $2..., an emulator) on the sample image in
# a new folder and checks its 24 files; then the same on the sample zipped,
# unless the first argument is --no-zip (a build without archive support).
run_on_sample() {
  local zip=yes dir
  if [ "$1" = --no-zip ]; then
    zip=no
    shift
  fi
  dir=$(new_scratch)
  make_sample "$dir/sample.d88"
  (cd "$dir" && cmake -E tar cf sample.zip --format=zip sample.d88)
  mkdir "$dir/run" "$dir/zip"
  (cd "$dir/run" && "${@:2}" "$1" "$dir/sample.d88" >/dev/null 2>&1)
  expect_demo_files "$dir/run"
  [ "$zip" = yes ] || return 0
  (cd "$dir/zip" && "${@:2}" "$1" "$dir/sample.zip" >/dev/null 2>&1)
  expect_demo_files "$dir/zip"
  if ! diff -r "$dir/run" "$dir/zip"; then
    echo "the zipped sample gave other files" >&2
    exit 1
  fi
}

# Runs d88 $1 (then the words of $2..., an emulator or env) on the sample
# image: the first line of its --version names it with the project's
# version, and its listing names the four disks in their order and is,
# byte for byte, the native build's.
run_d88_on_sample() {
  local d88=$1 native=$PWD/build/d88 dir version
  shift
  dir=$(new_scratch)
  make_sample "$dir/sample.d88"
  version=$("$@" "$d88" --version </dev/null | head -n 1)
  if [ "$version" != "d88 $(project_version)" ]; then
    echo "$d88 --version begins $(printf %q "$version")" >&2
    exit 1
  fi
  (cd "$dir" && "$native" list sample.d88 >native.txt &&
    "$@" "$d88" list sample.d88 </dev/null >list.txt)
  expect_sample_disks "$dir/list.txt"
  if ! cmp "$dir/native.txt" "$dir/list.txt"; then
    echo "$d88 lists the sample otherwise than $native" >&2
    exit 1
  fi
}

# Fails unless file $1 names the sample image's four disks, in their order.
expect_sample_disks() {
  if [ "$(grep -oE '\<(BLANK|SYSTEM|SCENARIO|CAMPAIGN)\>' "$1" | uniq |
      tr '\n' ' ')" != 'BLANK SYSTEM SCENARIO CAMPAIGN ' ]; then
    echo "$1 does not name the sample's four disks in order:" >&2
    cat "$1" >&2
    exit 1
  fi
}

# Fails unless file $1 holds exactly the message of a tool that cannot
# read archives.
expect_no_archive_support() {
  {
    printf '\x82\xB1\x82\xCC d88extract \x82\xCD\x8F\x91\x8C\xC9\x82\xF0'
    printf '\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1. \x93\x57\x8A\x4A'
    printf '\x82\xB5\x82\xC4\x82\xA9\x82\xE7\x8E\x77\x92\xE8\x82\xB5\x82\xC4'
    printf '\x82\xAD\x82\xBE\x82\xB3\x82\xA2.\n'
  } >"$1.expected"
  cmp "$1" "$1.expected"
}

# Fails unless package $1 depends on the C library alone and recommends
# the archive libraries, which the tool loads only for an archive.
expect_package_relations() {
  local depends recommends
  depends=$(dpkg-deb -f "$1" Depends)
  recommends=$(dpkg-deb -f "$1" Recommends)
  if ! [[ "$depends" =~ ^libc6\ \(\>=\ [0-9.]+\)$ ]] ||
      [ "$recommends" != "libarchive13 (>= 3.2), zlib1g" ]; then
    echo "$1: Depends: $depends; Recommends: $recommends" >&2
    exit 1
  fi
}

# Fails unless program $1 needs the C library alone (no libd88.so, no C++
# runtime).
expect_c_library_alone() {
  if readelf -d "$1" | grep NEEDED | grep -v 'libc\.so'; then
    echo "$1 needs more than the C library" >&2
    exit 1
  fi
}

# Fails unless man, in the manual's folder $1, opens d88(3) for every
# function the symbols file lists (d88_fs(3) for those of d88_fs.h).
expect_function_pages() {
  local function page
  for function in $(listed_symbols); do
    page=d88
    case $function in d88_fs_*) page=d88_fs ;; esac
    if [ "$(man -M "$1" -w "$function")" != "$1/man3/$page.3.gz" ]; then
      echo "man $function does not open $page(3) in $1" >&2
      exit 1
    fi
  done
}

# Builds the suite in build-$1 with toolchain file $2 and runs it under the
# toolchain's emulator; the remaining words are further configure options.
cross_suite() {
  local name=$1 toolchain=$2
  shift 2
  cmake -S . -B "build-$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DD88EXTRACT_TESTS=ON "$@"
  cmake --build "build-$name" --parallel
  ctest --test-dir "build-$name" --output-on-failure --no-tests=error -j4
}

# Installs the target's own C library, C++ runtime and archive libraries
# through Debian multiarch, for architecture $1; fails when the package
# registry cannot give them in the host's versions.
install_multiarch() {
  local arch=$1
  dpkg --add-architecture "$arch"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "libc6:$arch" \
    "libstdc++6:$arch" "libarchive-dev:$arch" "zlib1g-dev:$arch"
}

# Unpacks the target's packages of architecture $1 into folder $2 with
# dpkg -x, where multiarch cannot install them: the C library (with its
# locales and iconv modules), the C++ runtime, libarchive with what it needs,
# and zlib.
unpack_target_root() {
  local arch=$1 root=$2 debs package packages=()
  for package in libc6 libc-bin libgcc-s1 libstdc++6 libarchive13 \
      libarchive-dev libacl1 libbz2-1.0 liblz4-1 liblzma5 libnettle8 \
      libxml2 libicu72 libzstd1 zlib1g zlib1g-dev; do
    packages+=("$package:$arch")
  done
  debs=$(new_scratch)
  (cd "$debs" && apt-get download -q "${packages[@]}")
  for package in "$debs"/*.deb; do
    dpkg -x "$package" "$root"
  done
}

# Prints the words that run a program of triplet $1 under QEMU (qemu-$2), as
# the toolchain file chooses them; $3 is the target's unpacked root, if any.
qemu_words() {
  if [ -n "${3:-}" ]; then
    echo "qemu-$2 -L $3"
  elif [ -e "/usr/lib/$1/libc.so.6" ]; then
    echo "qemu-$2"
  else
    echo "qemu-$2 -L /usr/$1"
  fi
}

# The suite of a Linux cross build under QEMU: NAME TRIPLET QEMU-ARCH
# DEBIAN-ARCH PACKAGE (yes to build, lint and run its .deb). Then the
# tool, and the packaged one, on the sample image and its zip: the files
# must be those of the native run. The jobs arm64, armhf and s390x.
cross_job() {
  local name=$1 triplet=$2 qemu=$3 arch=$4 package=$5
  echo "== $name: cross build, tests under QEMU"
  install_packages "g++-$triplet" qemu-user googletest
  local root="" extra=()
  if ! install_multiarch "$arch"; then
    root=$(new_scratch)
    echo "no multiarch packages of $arch in the host's versions here:" \
      "unpacking them into $root"
    unpack_target_root "$arch" "$root"
    extra=(-DD88EXTRACT_TARGET_ROOT="$root")
  fi
  cross_suite "$name" "cmake/$triplet.cmake" "${extra[@]}"
  # A build that found no libarchive for the target takes no archive.
  local no_zip=()
  if grep -q '^LibArchive_LIBRARY:FILEPATH=.*NOTFOUND' \
      "build-$name/CMakeCache.txt"; then
    no_zip=(--no-zip)
  fi
  local sample native words tools=("build-$name/d88extract")
  sample=$(new_scratch)
  make_sample "$sample/sample.d88"
  native=$(new_scratch)
  (cd "$native" &&
    "$OLDPWD/build/d88extract" "$sample/sample.d88" >/dev/null 2>&1)
  read -r -a words <<<"$(qemu_words "$triplet" "$qemu" "$root")"
  if [ "$package" = yes ]; then
    rm -f "build-$name"/d88extract_*.deb
    cmake --build "build-$name" --target package
    local deb unpacked
    deb=$(only_match "build-$name/d88extract_*_$arch.deb")
    dpkg-deb -I "$deb"
    lintian --fail-on error,warning "$deb"
    expect_package_relations "$deb"
    unpacked=$(new_scratch)
    dpkg -x "$deb" "$unpacked"
    tools+=("$unpacked/usr/bin/d88extract")
    # It installs beside the target's multiarch libraries, as on a machine
    # of that kind; the installed tool runs below, then goes again.
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$deb"
    tools+=(/usr/bin/d88extract)
  fi
  local tool dir
  for tool in "${tools[@]}"; do
    tool=$(realpath "$tool")
    run_on_sample "${no_zip[@]}" "$tool" "${words[@]}"
    dir=$(new_scratch)
    (cd "$dir" && "${words[@]}" "$tool" "$sample/sample.d88" >/dev/null 2>&1)
    if ! diff -r "$native" "$dir"; then
      echo "$tool made other files than the native tool" >&2
      exit 1
    fi
  done
  if [ "$package" = yes ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q d88extract
  fi
}
