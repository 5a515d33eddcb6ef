#!/usr/bin/env bash
# Cross-builds bench/windows_listing_clock.cpp with MinGW-w64 and runs it under Wine: the
# catalogue's listing of 100,023 entries against a bare FindFirstFileExW walk of the same tree.
#   bench/windows-listing.sh [RUNS]
# Environment: VARMELIK_BUILD_DIR (default build; uses mingw-gtest, mingw-bench and
# mingw-bench-wine in it). The database is written once, under mingw-bench/data, and kept.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
builds=$(realpath -m "${VARMELIK_BUILD_DIR:-$repo/build}")
build=$builds/mingw-bench
runs=${1:-9}

"$repo/tools/install-packages" cmake make g++-mingw-w64-x86-64-posix googletest wine wine64

gtest_prefix=$(mingw_gtest)
libraries=$(mingw_libraries)
cmake -S "$repo" -B "$build" --toolchain "$repo/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DVARMELIK_BUILD_GUI=OFF -DVARMELIK_BUILD_BENCHMARKS=ON -DVARMELIK_BUILD_TESTS=ON \
    -DCMAKE_FIND_ROOT_PATH="$gtest_prefix;$libraries" >/dev/null
cmake --build "$build" --target windows_listing_clock --parallel "$jobs" >/dev/null
fresh_wine_prefix "$builds/mingw-bench-wine" >/dev/null
mkdir -p "$build/data"
"$wine" "$build/bench/windows_listing_clock.exe" "$("$wine" winepath -w "$build/data" 2>/dev/null)" \
    "$runs"
