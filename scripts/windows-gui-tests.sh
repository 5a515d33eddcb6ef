#!/usr/bin/env bash
# Builds every test (and the start-up probes, which bench/run-all.sh times under Wine) in the
# Windows build that scripts/windows-build.sh made the program in, and runs the Qt tests under
# Wine on Qt's offscreen platform, as ctest runs them on Linux:
#   scripts/windows-gui-tests.sh [ctest arguments...]
# The catalogue's own tests run in scripts/windows-core-tests.sh. Environment:
# VARMELIK_WINDOWS_DIR, the build script's output folder (default build/windows).
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
out=$(realpath -m "${VARMELIK_WINDOWS_DIR:-$repo/build/windows}")
build=$out/build

"$repo/tools/install-packages" cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 \
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools fonts-liberation icoutils

step "Qt for Windows"
qt_cache=$(qt_for_windows)
step "GoogleTest for MinGW"
gtest_prefix=$(mingw_gtest)

# The tests find Qt's DLLs and the MinGW runtime through Wine's PATH, and Qt finds its plugins
# beside its DLLs. The catalogue tests' discovery at build time runs under Wine too.
runtime=$(mingw_runtime_dir)
export WINEPATH="Z:$qt_cache/bin;Z:$runtime;Z:/usr/$triple/lib"
fresh_wine_prefix "$out/gui-tests-wine"
# Wine hands no QT_* variable of the Unix environment to Windows programs, so the offscreen
# platform that ctest asks for is set in the prefix's own environment, where the programs the
# tests start find it too; with it the fonts the windows were laid out in (their metrics).
"$wine" reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /t REG_SZ /d offscreen /f
"$wine" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ \
    /d 'Z:\usr\share\fonts\truetype\liberation' /f
"$wineserver" -w

step "the tests ($build)"
configure_windows_build "$build" "$qt_cache" "$gtest_prefix"
cmake --build "$build" --parallel "$jobs"

step "the Qt tests under Wine"
ctest --test-dir "$build" --label-regex '^qt$' --output-on-failure --timeout 900 "$@"
step "Windows Qt tests passed"
