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

expat_version=$(dpkg-query -W -f='${source:Upstream-Version}' libexpat1-dev)
expat_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DEXPAT_SHARED_LIBS=OFF
    -DEXPAT_BUILD_TOOLS=OFF
    -DEXPAT_BUILD_EXAMPLES=OFF
    -DEXPAT_BUILD_TESTS=OFF
    -DEXPAT_BUILD_DOCS=OFF
    -DEXPAT_BUILD_PKGCONFIG=OFF
)
compiler_version=$("$triple-gcc-posix" -dumpfullversion 2>/dev/null || "$triple-gcc-posix" -dumpversion)
options_hash=$(printf '%s\n' "$expat_version" "gcc $compiler_version" "${expat_options[@]}" \
    "XML_DTD 1" | sha256sum | cut -c1-10)
expat_cache=$(realpath -m \
    "${VARMELIK_EXPAT_CACHE:-/var/cache/varmelik/expat-$expat_version-mingw-$options_hash}")
# Written last, so an interrupted build is never taken for a finished one.
expat_done=$expat_cache/varmelik-expat-build.done

if [[ -f $expat_done ]]; then
    step "expat $expat_version for Windows: $expat_cache (built before)"
else
    step "expat $expat_version for Windows: building into $expat_cache"
    work=$expat_cache.work
    rm -rf "$work"
    mkdir -p "$work"
    if ! apt-get source --print-uris --only-source expat >/dev/null 2>&1; then
        add_deb_src
    fi
    (cd "$work" && apt-get source --only-source expat)
    src=$work/expat-$expat_version/expat
    [[ -f $src/CMakeLists.txt ]] || die "apt-get source expat made no expat-$expat_version folder"
    # Debian builds with autotools, whose header defines XML_DTD as 1, and one of its security
    # fixes tests "XML_DTD == 1"; CMake's header defines it empty.
    sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$src/expat_config.h.cmake"
    cmake -S "$src" -B "$work/build" --toolchain "$repo/cmake/mingw-w64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$expat_cache" "${expat_options[@]}"
    cmake --build "$work/build" --parallel "$jobs"
    cmake --install "$work/build"
    mkdir -p "$expat_cache/licenses"
    cp "$src/COPYING" "$expat_cache/licenses/COPYING"
    [[ -f $expat_cache/lib/libexpat.a ]] || die "no libexpat.a in $expat_cache/lib"
    printf '%s\n' "expat $expat_version" "gcc $compiler_version" "${expat_options[@]}" \
        >"$expat_done"
    rm -rf "$work"
fi

echo "$expat_cache" >&3
