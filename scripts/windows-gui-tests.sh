#!/usr/bin/env bash
# Cross-builds every test (and the start-up probes, which bench/run-all.sh times under Wine) with
# the Qt for Windows that scripts/windows-build.sh made and runs the Qt tests under Wine on Qt's
# offscreen platform, as ctest runs them on Linux:
#   scripts/windows-gui-tests.sh [ctest arguments...]
# The catalogue's own tests run in scripts/windows-core-tests.sh. Environment: VARMELIK_BUILD_DIR
# (default build, holding mingw-gui and mingw-gui-wine); VARMELIK_WINDOWS_DIR, the build script's
# output folder (default build/windows), whose CMake cache names the Qt to use.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
builds=$(realpath -m "${VARMELIK_BUILD_DIR:-$repo/build}")
out=$(realpath -m "${VARMELIK_WINDOWS_DIR:-$repo/build/windows}")
triple=x86_64-w64-mingw32
build=$builds/mingw-gui

step() { printf '\n== %s\n' "$*"; }

"$repo/tools/install-packages" cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 \
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools fonts-liberation

qt_cache=$(sed -n 's/^CMAKE_FIND_ROOT_PATH:[A-Z]*=//p' "$out/build/CMakeCache.txt" 2>/dev/null || true)
if [[ -z $qt_cache || ! -f $qt_cache/varmelik-qt-build.done ]]; then
    echo "FAILED: no Qt for Windows; run scripts/windows-build.sh first" >&2
    exit 1
fi
step "GoogleTest for MinGW"
gtest_prefix=$("$repo/scripts/windows-gtest.sh" "$builds")

# The tests find Qt's DLLs and the MinGW runtime through Wine's PATH, and Qt finds its plugins
# beside its DLLs. The catalogue tests' discovery at build time runs under Wine too.
runtime=$(dirname "$("$triple-g++-posix" -print-file-name=libstdc++-6.dll)")
export WINEPATH="Z:$qt_cache/bin;Z:$runtime;Z:/usr/$triple/lib"
# shellcheck source=scripts/windows-wine.sh
. "$repo/scripts/windows-wine.sh"
fresh_wine_prefix "$builds/mingw-gui-wine"
# Wine hands no QT_* variable of the Unix environment to Windows programs, so the offscreen
# platform that ctest asks for is set in the prefix's own environment, where the programs the
# tests start find it too; with it the fonts the windows were laid out in (their metrics).
"$wine" reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /t REG_SZ /d offscreen /f
"$wine" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ \
    /d 'Z:\usr\share\fonts\truetype\liberation' /f
"$wineserver" -w

step "the tests ($build)"
cmake -S "$repo" -B "$build" -G Ninja --toolchain "$repo/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVARMELIK_MINGW_STATIC_RUNTIME=OFF -DVARMELIK_WERROR=ON \
    -DVARMELIK_BUILD_BENCHMARKS=ON -DCMAKE_FIND_ROOT_PATH="$qt_cache;$gtest_prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build "$build" --parallel "$(nproc)"

step "the Qt tests under Wine"
ctest --test-dir "$build" --label-regex '^qt$' --output-on-failure --timeout 900 "$@"
step "Windows Qt tests passed"
