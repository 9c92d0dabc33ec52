#!/usr/bin/env bash
# Builds the archive libraries of a build that links them statically, from
# the sources of Debian's own packages: liblzma (xz-utils), libbz2 (bzip2)
# and libarchive, and for the browser zlib too (Windows takes the static
# zlib of libz-mingw-w64-dev). Installs them under PREFIX, for
#   cmake ... -DD88EXTRACT_ARCHIVES=ON -DD88EXTRACT_STATIC_ARCHIVES=PREFIX
#
#   cmake/archive-libraries.sh windows|web PREFIX
#
# windows needs g++-mingw-w64-x86-64, libz-mingw-w64-dev and wine
# (libarchive's configure runs a few test programs); web needs emscripten.
# Both need dpkg-dev, cmake, make, and apt source entries (deb-src) for
# `apt-get source`. Only what the tool uses is built: no crypto, XML, zstd,
# lz4 or regex library.
set -euo pipefail

if [ "$#" -ne 2 ] || { [ "$1" != windows ] && [ "$1" != web ]; }; then
  echo "usage: $0 windows|web PREFIX" >&2
  exit 2
fi
target=$1
prefix=$(realpath -m "$2")
jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$prefix/include" "$prefix/lib"
cd "$work"
# The registry may lack the source of zlib's security update: the release
# version is named.
sources=(xz-utils bzip2 libarchive)
if [ "$target" = web ]; then
  sources+=(zlib=1:1.2.13.dfsg-1)
fi
apt-get source -q "${sources[@]}" >/dev/null 2>&1 ||
  apt-get source "${sources[@]}"

if [ "$target" = windows ]; then
  host=x86_64-w64-mingw32
  cc="$host-gcc-posix"
  ar="$host-ar"
  ranlib="$host-ranlib"
  configure=()
  cmake_configure=(cmake -DCMAKE_SYSTEM_NAME=Windows
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_RC_COMPILER="$host-windres"
    -DCMAKE_FIND_ROOT_PATH="/usr/$host;$prefix"
    -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v wine)")
  zlib_library="/usr/$host/lib/libz.a"
  zlib_include="/usr/$host/include"
  libarchive_built=build/libarchive/libarchive_static.a
  iconv=OFF
  # libarchive's configure runs test programs under Wine, which must not
  # take this script's output with it.
  export WINEDEBUG=-all
else
  host=wasm32-unknown-emscripten
  cc=emcc
  ar=emar
  ranlib=emranlib
  configure=(emconfigure)
  cmake_configure=(emcmake cmake -DCMAKE_FIND_ROOT_PATH="$prefix")
  zlib_library="$prefix/lib/libz.a"
  zlib_include="$prefix/include"
  libarchive_built=build/libarchive/libarchive.a
  # Names convert with the C library's own iconv, as on Linux; Windows
  # converts with its own API.
  iconv=ON
  (
    cd zlib-*/
    # zlib's own configure: its CMakeLists fails on Debian's source.
    emconfigure ./configure --static --prefix="$prefix" >/dev/null
    emmake make -s -j"$jobs" libz.a >/dev/null
    cp libz.a "$prefix/lib/"
    cp zlib.h zconf.h "$prefix/include/"
  )
fi

(
  cd xz-utils-*/
  # The browser has no threads.
  "${configure[@]}" ./configure -q --host="$host" --prefix="$prefix" \
    --enable-static --disable-shared --disable-threads --disable-xz \
    --disable-xzdec --disable-lzmadec --disable-lzmainfo --disable-lzma-links \
    --disable-scripts --disable-doc --disable-nls
  make -s -j"$jobs" -C src/liblzma install
)

(
  cd bzip2-*/
  make -s -j"$jobs" libbz2.a CC="$cc" AR="$ar" RANLIB="$ranlib" \
    CFLAGS="-O2 -D_FILE_OFFSET_BITS=64"
  cp bzlib.h "$prefix/include/"
  cp libbz2.a "$prefix/lib/"
)

(
  cd libarchive-*/
  "${cmake_configure[@]}" -S . -B build -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DZLIB_LIBRARY="$zlib_library" \
    -DZLIB_INCLUDE_DIR="$zlib_include" \
    -DBZIP2_LIBRARIES="$prefix/lib/libbz2.a" \
    -DBZIP2_INCLUDE_DIR="$prefix/include" \
    -DLIBLZMA_LIBRARY="$prefix/lib/liblzma.a" \
    -DLIBLZMA_INCLUDE_DIR="$prefix/include" \
    -DPOSIX_REGEX_LIB=NONE \
    -DENABLE_ZLIB=ON -DENABLE_BZip2=ON -DENABLE_LZMA=ON \
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF \
    -DENABLE_CNG=OFF -DENABLE_LIBB2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF \
    -DENABLE_ZSTD=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF \
    -DENABLE_PCREPOSIX=OFF -DENABLE_PCRE2POSIX=OFF -DENABLE_LIBGCC=OFF \
    -DENABLE_ICONV="$iconv" -DENABLE_ACL=OFF -DENABLE_XATTR=OFF \
    -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF \
    -DENABLE_COVERAGE=OFF >/dev/null
  cmake --build build --target archive_static -j"$jobs" >/dev/null
  cp libarchive/archive.h libarchive/archive_entry.h "$prefix/include/"
  cp "$libarchive_built" "$prefix/lib/libarchive.a"
)

echo "archive libraries for $host in $prefix"
