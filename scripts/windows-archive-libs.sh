#!/usr/bin/env bash
# Builds the libraries the catalogue reads archives with for 64-bit Windows with MinGW-w64, each
# once, as a static library, and prints their prefixes as one ;-separated list, for
# -DCMAKE_FIND_ROOT_PATH:
#   scripts/windows-archive-libs.sh
# liblzma (xz-utils) and bzip2, then libzip (zlib, bzip2, lzma) and libarchive (zlib, bzip2,
# lzma), from Debian's source packages of those the Linux build uses, with Debian's patches, each
# into a cache of its own outside the checkout beside Qt's, which later runs reuse, with its
# license text (licenses/). Nothing else goes in: no crypto library (an encrypted entry is refused,
# never decrypted), no tools, tests or documents. zlib is Debian's own build for MinGW
# (libz-mingw-w64-dev). Static, so the program ships no DLL of theirs;
# cmake/StaticArchiveLibraries.cmake links what they need after them.
# Environment: VARMELIK_XZ_CACHE, VARMELIK_BZIP2_CACHE, VARMELIK_LIBZIP_CACHE and
# VARMELIK_LIBARCHIVE_CACHE, the installs to use or make (default
# /var/cache/varmelik/NAME-VERSION-mingw-HASH, HASH naming the build's options).
# Everything but the prefixes goes to stderr.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exec 3>&1 1>&2

"$repo/tools/install-packages" cmake make dpkg-dev g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 libz-mingw-w64-dev liblzma-dev libbz2-dev libzip-dev libarchive-dev

prefixes=()
# The command-line tools are built only where getopt_long is found: saying it is not leaves
# liblzma alone.
xz_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF
    -DHAVE_GETOPT_LONG=OFF)
if ! mingw_cache xz liblzma-dev "${xz_options[@]}"; then
    src=$(debian_source xz-utils)
    mingw_cmake_install "$src" "${xz_options[@]}"
    [[ -f $cache/lib/liblzma.a ]] || die "no liblzma.a in $cache/lib"
    mingw_cache_done "$src/COPYING"
fi
prefixes+=("$cache")

bzip2_flags=(CFLAGS="-O2 -D_FILE_OFFSET_BITS=64")
if ! mingw_cache bzip2 libbz2-dev "${bzip2_flags[@]}"; then
    src=$(debian_source bzip2)
    make -C "$src" --jobs="$jobs" libbz2.a CC="$triple-gcc-posix" AR="$triple-ar" \
        RANLIB="$triple-ranlib" "${bzip2_flags[@]}"
    install -D -m 644 "$src/libbz2.a" "$cache/lib/libbz2.a"
    install -D -m 644 "$src/bzlib.h" "$cache/include/bzlib.h"
    mingw_cache_done "$src/LICENSE"
fi
prefixes+=("$cache")

# liblzma and bzip2 as built above, and Debian's static zlib rather than its DLL.
found=("-DCMAKE_FIND_ROOT_PATH=$(IFS=';' && echo "${prefixes[*]}")" -DZLIB_USE_STATIC_LIBS=ON)
# lzma.h declares its functions as a DLL's unless told the library is static.
libzip_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "${found[@]}"
    -DCMAKE_C_FLAGS=-DLZMA_API_STATIC -DENABLE_BZIP2=ON -DENABLE_LZMA=ON
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF
    -DENABLE_WINDOWS_CRYPTO=OFF
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF)
if ! mingw_cache libzip libzip-dev "${libzip_options[@]}"; then
    src=$(debian_source libzip)
    mingw_cmake_install "$src" "${libzip_options[@]}"
    # libzip only warns when it leaves one out.
    for have in HAVE_LIBBZ2 HAVE_LIBLZMA; do
        grep -q "^#define $have" "$cache_work/build/config.h" || die "libzip was built without $have"
    done
    [[ -f $cache/lib/libzip.a ]] || die "no libzip.a in $cache/lib"
    mingw_cache_done "$src/LICENSE"
fi
prefixes+=("$cache")

libarchive_options=(-DCMAKE_BUILD_TYPE=Release "${found[@]}"
    -DENABLE_ZLIB=ON -DENABLE_BZip2=ON -DENABLE_LZMA=ON
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF
    -DENABLE_LIBB2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_ZSTD=OFF
    -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DPOSIX_REGEX_LIB=NONE
    -DENABLE_ICONV=OFF -DENABLE_ACL=OFF -DENABLE_XATTR=OFF
    -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF)
if ! mingw_cache libarchive libarchive-dev "${libarchive_options[@]}"; then
    src=$(debian_source libarchive)
    cmake -S "$src" -B "$cache_work/build" --toolchain "$repo/cmake/mingw-w64.cmake" \
        "${libarchive_options[@]}"
    for have in HAVE_ZLIB_H HAVE_BZLIB_H HAVE_LZMA_H; do
        grep -q "^#define $have 1" "$cache_work/build/config.h" ||
            die "libarchive was built without $have"
    done
    # Only the static library: libarchive always builds its DLL beside it too. Windows names it
    # libarchive_static, apart from the DLL's import library; CMake's FindLibArchive looks for
    # libarchive.
    cmake --build "$cache_work/build" --parallel "$jobs" --target archive_static
    install -D -m 644 "$cache_work/build/libarchive/libarchive_static.a" "$cache/lib/libarchive.a"
    install -D -m 644 -t "$cache/include" "$src/libarchive/archive.h" \
        "$src/libarchive/archive_entry.h"
    mingw_cache_done "$src/COPYING"
fi
prefixes+=("$cache")

(IFS=';' && echo "${prefixes[*]}") >&3
