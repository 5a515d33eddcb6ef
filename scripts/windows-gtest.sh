#!/usr/bin/env bash
# Builds GoogleTest for 64-bit Windows with MinGW-w64 from Debian's googletest source, once, and
# prints the prefix it is installed in, for -DCMAKE_FIND_ROOT_PATH:
#   scripts/windows-gtest.sh BUILDS_FOLDER
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
gtest_build=$(realpath -m "$1")/mingw-gtest
gtest_prefix=$gtest_build/install

if [[ ! -f $gtest_prefix/lib/libgtest.a ]]; then
    "$repo/tools/install-packages" cmake make g++-mingw-w64-x86-64-posix googletest >&2
    {
        cmake -S /usr/src/googletest -B "$gtest_build" --toolchain "$repo/cmake/mingw-w64.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest_prefix"
        cmake --build "$gtest_build" --parallel "$jobs"
        cmake --install "$gtest_build"
    } >&2
fi
echo "$gtest_prefix"
