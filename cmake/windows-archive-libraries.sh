#!/usr/bin/env bash
# Builds the archive libraries of the Windows cross build, static, from the
# sources of Debian's own packages: liblzma (xz-utils), libbz2 (bzip2) and
# libarchive, against the static zlib of libz-mingw-w64-dev. Installs them
# under PREFIX, for
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#     -DD88EXTRACT_WINDOWS_ARCHIVES=PREFIX
#
#   cmake/windows-archive-libraries.sh PREFIX
#
# Needs g++-mingw-w64-x86-64, libz-mingw-w64-dev, wine (libarchive's
# configure runs a few test programs), dpkg-dev, cmake, make, and apt
# source entries (deb-src) for `apt-get source`. Only the decoders the tool
# uses are built: no crypto, XML, zstd, lz4 or regex library.
set -euo pipefail

if [ "$#" -ne 1 ]; then
  echo "usage: $0 PREFIX" >&2
  exit 2
fi
prefix=$(realpath -m "$1")
host=x86_64-w64-mingw32
jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$prefix/include" "$prefix/lib"
cd "$work"
apt-get source -q xz-utils bzip2 libarchive >/dev/null 2>&1 ||
  apt-get source xz-utils bzip2 libarchive

(
  cd xz-utils-*/
  ./configure -q --host="$host" --prefix="$prefix" --enable-static \
    --disable-shared --disable-xz --disable-xzdec --disable-lzmadec \
    --disable-lzmainfo --disable-lzma-links --disable-scripts --disable-doc \
    --disable-nls
  make -s -j"$jobs" -C src/liblzma install
)

(
  cd bzip2-*/
  make -s -j"$jobs" libbz2.a CC="$host-gcc-posix" AR="$host-ar" \
    RANLIB="$host-ranlib" CFLAGS="-O2 -D_FILE_OFFSET_BITS=64"
  cp bzlib.h "$prefix/include/"
  cp libbz2.a "$prefix/lib/"
)

(
  cd libarchive-*/
  # Its configure runs test programs: under Wine, which must not take this
  # script's output with it.
  export WINEDEBUG=-all
  cmake -S . -B build -Wno-dev \
    -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER="$host-gcc-posix" \
    -DCMAKE_RC_COMPILER="$host-windres" \
    -DCMAKE_FIND_ROOT_PATH="/usr/$host;$prefix" \
    -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v wine)" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DZLIB_LIBRARY="/usr/$host/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="/usr/$host/include" \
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
    -DENABLE_ICONV=OFF -DENABLE_ACL=OFF -DENABLE_XATTR=OFF \
    -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF \
    -DENABLE_COVERAGE=OFF >/dev/null
  cmake --build build --target archive_static -j"$jobs" >/dev/null
  cp libarchive/archive.h libarchive/archive_entry.h "$prefix/include/"
  cp build/libarchive/libarchive_static.a "$prefix/lib/libarchive.a"
)

echo "archive libraries for $host in $prefix"
