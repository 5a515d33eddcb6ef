#!/usr/bin/env bash
# Cross-builds the Qt-free catalogue and its tests for 64-bit Windows with MinGW-w64 and runs the
# tests under Wine, with the test that reads the program's resources (resources/varmelik.rc) back.
#   scripts/windows-core-tests.sh
# Environment: VARMELIK_BUILD_DIR (default build, holding mingw-gtest, mingw and mingw-wine);
# GTEST_FILTER and the other GTEST_* variables reach the test program. Drive Q: is mapped to an
# empty folder for the tests of a database at a drive's root (VARMELIK_TEST_DRIVE_ROOT).
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
builds=$(realpath -m "${VARMELIK_BUILD_DIR:-$repo/build}")
build=$builds/mingw

"$repo/tools/install-packages" cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest \
    wine wine64 icoutils

fresh_wine_prefix "$builds/mingw-wine"

step "GoogleTest for MinGW"
gtest_prefix=$(mingw_gtest)
step "expat and the archive libraries for MinGW"
libraries=$(mingw_libraries)

step "catalogue and catalogue_tests ($build)"
cmake -S "$repo" -B "$build" --toolchain "$repo/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DVARMELIK_BUILD_GUI=OFF -DVARMELIK_BUILD_BENCHMARKS=OFF -DVARMELIK_BUILD_TESTS=ON \
    -DCMAKE_FIND_ROOT_PATH="$gtest_prefix;$libraries"
cmake --build "$build" --parallel "$jobs"
tests_exe=$build/tests/catalogue_tests.exe
# The .exe must not need MinGW's runtime DLLs beside it.
imports=$(dll_imports "$tests_exe" | tr '\n' ' ')
echo "catalogue_tests.exe imports: $imports"
if grep -qiE 'libstdc\+\+|libgcc|libwinpthread' <<<"$imports"; then
    die "catalogue_tests.exe needs MinGW runtime DLLs"
fi

step "the program's Windows resources under Wine"
# The icon, the version details and the manifest, read back by a program linked with them.
ctest --test-dir "$build" --label-regex '^windows$' --output-on-failure

step "catalogue_tests.exe under Wine"
# A drive letter is a link in the prefix's dosdevices; the tests cannot map one themselves.
drive_root=$build/drive-q
rm -rf "$drive_root"
mkdir -p "$drive_root"
ln -sfn "$drive_root" "$WINEPREFIX/dosdevices/q:"
export VARMELIK_TEST_DRIVE_ROOT="Q:\\"
log=$build/catalogue_tests.log
status=0
(cd "$build/tests" && "$wine" "$tests_exe" --gtest_color=no) 2>&1 | tee "$log" || status=$?
summary=$(grep -E '^\[==========\] [0-9]+ tests? from' "$log" | tail -n 1 || true)
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?.*/\1/p' "$log" | tail -n 1)
echo "${summary:-no summary}; passed: ${passed:-0}"
if ((status != 0)) || [[ -z $summary ]]; then
    die "catalogue_tests.exe (status $status)"
fi
step "Windows core tests passed"
