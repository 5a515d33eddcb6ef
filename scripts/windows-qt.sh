#!/usr/bin/env bash
# Builds Qt for 64-bit Windows with MinGW-w64 once and prints its prefix, for
# -DCMAKE_FIND_ROOT_PATH:
#   scripts/windows-qt.sh
# qtbase from Debian's source package, of the version of the host tools in qt6-base-dev (the
# cross build uses their moc, rcc and uic), built into a cache outside the checkout that later
# runs reuse, with Qt's translations of its own texts from Debian's package beside it.
# Environment: VARMELIK_QT_CACHE, the Qt install to use or make (default
# /var/cache/varmelik/qt-QTVERSION-mingw-HASH, HASH naming the Qt build's options).
# Everything but the prefix goes to stderr. The build takes about 4,000 processor-seconds: over
# half an hour on two idle cores. Run it with nice beside other work.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
toolchain=$repo/cmake/mingw-w64.cmake
host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake

exec 3>&1 1>&2

"$repo/tools/install-packages" cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools qt6-translations-l10n

# The target Qt must be the host tools' version: Debian's source of the installed qt6-base-dev.
qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=$(dpkg-query -W -f='${source:Upstream-Version}' qt6-base-dev)
qt_version=${qt_version%%+*}

# Only what the program and its Windows tests use: Widgets, Test, Concurrent and Print Support
# (which in Qt 6 holds the Windows printers itself: no print support plugin); the Windows and
# offscreen platforms, the Windows styles. PNG is read by QtGui itself, so no image format
# plugin is needed. Bundled third-party code throughout, so no MinGW library but the compiler's
# runtime is needed.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DVARMELIK_MINGW_STATIC_RUNTIME=OFF
    # Qt's default. It saves little here: 3,944 processor-seconds against 3,980 without.
    -DBUILD_WITH_PCH=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=ON
    -DFEATURE_xml=OFF
    -DFEATURE_concurrent=ON
    -DFEATURE_testlib=ON
    -DFEATURE_widgets=ON
    -DINPUT_opengl=no
    -DFEATURE_opengl=OFF
    # Without OpenGL the Windows platform plugin compiles only without dynamic GL as well.
    -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF
    # Needs packaging/windows/qtbase-directwrite-without-direct2d.patch to link the Windows
    # platform plugin.
    -DFEATURE_direct2d=OFF
    # Debian's source leaves out Wacom's wintab.h, which tablet input on Windows needs.
    -DFEATURE_tabletevent=OFF
    # The offscreen platform (Qt Test without a display) is built only with FreeType.
    -DFEATURE_freetype=ON
    -DFEATURE_system_freetype=OFF
    -DFEATURE_fontconfig=OFF
    -DFEATURE_harfbuzz=ON
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_png=ON
    -DFEATURE_system_png=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_ico=OFF
)
# Fixes to Debian's source for this configuration, applied in name order.
qt_patches=("$repo"/packaging/windows/qtbase-*.patch)
compiler_version=$("$triple-g++-posix" -dumpfullversion 2>/dev/null || "$triple-g++-posix" -dumpversion)
options_hash=$({
    printf '%s\n' "$qt_package_version" "gcc $compiler_version" "${qt_options[@]}"
    cat "${qt_patches[@]}"
} | sha256sum | cut -c1-10)
qt_cache=$(realpath -m "${VARMELIK_QT_CACHE:-/var/cache/varmelik/qt-$qt_version-mingw-$options_hash}")
# Written last, so an interrupted build is never taken for a finished one.
qt_done=$qt_cache/varmelik-qt-build.done

if [[ -f $qt_done ]]; then
    step "Qt $qt_version for Windows: $qt_cache (built before)"
else
    step "Qt $qt_version for Windows: building into $qt_cache"
    qt_start=$(date +%s)
    count_processor
    qt_processor_start=$processor
    work=$qt_cache.work
    mkdir -p "$work"

    # Debian's source with Debian's patches applied, fetched through a deb-src entry made from
    # the archive the system already uses.
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    if [[ -z $src || ! -f $src/CMakeLists.txt ]]; then
        if ! apt-get source --print-uris --only-source "qt6-base=$qt_package_version" \
            >/dev/null 2>&1; then
            add_deb_src
        fi
        rm -rf "$work"/qt6-base*
        (cd "$work" && apt-get source --only-source "qt6-base=$qt_package_version")
        src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
        [[ -n $src ]] || die "apt-get source qt6-base made no source folder"
    fi
    if [[ ! -f $src/.varmelik-patched ]]; then
        for qt_patch in "${qt_patches[@]}"; do
            echo "Applying $(basename "$qt_patch")"
            patch -d "$src" -p1 --forward <"$qt_patch"
        done
        touch "$src/.varmelik-patched"
    fi

    qt_build=$work/build
    cmake -S "$src" -B "$qt_build" -G Ninja --toolchain "$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$qt_cache" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        "${qt_options[@]}"
    cmake --build "$qt_build" --parallel "$jobs"
    cmake --install "$qt_build"
    # The texts of Qt's licenses and of the bundled code in these modules go with the binaries;
    # the source is not kept.
    mkdir -p "$qt_cache/licenses/3rdparty"
    cp "$src"/LICENSES/* "$qt_cache/licenses/"
    rm -f "$qt_cache/licenses/LicenseRef-Qt-Commercial.txt"
    for name in blake2 double-conversion easing freetype harfbuzz-ng icc libpng md4c pcre2 \
        pixman rfc6234 sha3 tinycbor zlib; do
        mkdir -p "$qt_cache/licenses/3rdparty/$name"
        find "$src/src/3rdparty/$name" -maxdepth 2 -type f \( -iname '*licen[cs]e*' -o \
            -iname 'copying*' -o -name FTL.TXT \) -exec cp {} "$qt_cache/licenses/3rdparty/$name/" \;
    done
    printf '%s\n' "qt6-base $qt_package_version" "gcc $compiler_version" "${qt_options[@]}" \
        >"$qt_done"
    rm -rf "$work"
    count_processor
    echo "Qt built in $(($(date +%s) - qt_start)) s, processor $((processor - qt_processor_start)) s"
fi

# Qt's translations of its own texts (buttons, context menus, the file dialog) go where a Qt
# install keeps them, so the Windows tests find them as the program does; from Debian's package
# of the same version, as they are the same on every system. Done on every run, as the Qt build
# above may be older than this step.
qt_translations=/usr/share/qt6/translations
[[ -f $qt_translations/qtbase_ru.qm ]] || die "no Qt translations in $qt_translations"
mkdir -p "$qt_cache/translations"
cp "$qt_translations"/qtbase_*.qm "$qt_cache/translations/"

echo "$qt_cache" >&3
