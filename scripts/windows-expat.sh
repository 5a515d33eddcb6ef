#!/usr/bin/env bash
# Builds expat for 64-bit Windows with MinGW-w64 once, as a static library, and prints its
# prefix, for -DCMAKE_FIND_ROOT_PATH:
#   scripts/windows-expat.sh
# From Debian's source package of the expat the Linux build uses (libexpat1-dev), with Debian's
# patches, built into a cache outside the checkout beside Qt's, which later runs reuse; its
# license text goes with it (licenses/COPYING). Static, so the program ships no expat DLL (the
# catalogue defines XML_STATIC on Windows).
# Environment: VARMELIK_EXPAT_CACHE, the install to use or make (default
# /var/cache/varmelik/expat-VERSION-mingw-HASH, HASH naming the build's options).
# Everything but the prefix goes to stderr.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exec 3>&1 1>&2

"$repo/tools/install-packages" cmake make dpkg-dev g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 libexpat1-dev

expat_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DEXPAT_SHARED_LIBS=OFF
    -DEXPAT_BUILD_TOOLS=OFF
    -DEXPAT_BUILD_EXAMPLES=OFF
    -DEXPAT_BUILD_TESTS=OFF
    -DEXPAT_BUILD_DOCS=OFF
    -DEXPAT_BUILD_PKGCONFIG=OFF
)
if ! mingw_cache expat libexpat1-dev "${expat_options[@]}" "XML_DTD 1"; then
    src=$(debian_source expat)/expat
    [[ -f $src/CMakeLists.txt ]] || die "apt-get source expat made no expat folder"
    # Debian builds with autotools, whose header defines XML_DTD as 1, and one of its security
    # fixes tests "XML_DTD == 1"; CMake's header defines it empty.
    sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$src/expat_config.h.cmake"
    mingw_cmake_install "$src" "${expat_options[@]}"
    [[ -f $cache/lib/libexpat.a ]] || die "no libexpat.a in $cache/lib"
    mingw_cache_done "$src/COPYING"
fi

echo "$cache" >&3
