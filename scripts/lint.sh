#!/bin/sh
# What CI checks beyond the tests: every tracked C++ file formatted as .clang-format says, every
# shell script clean to shellcheck, and no clang-tidy finding (.clang-tidy) in the project's own
# sources and headers.
# Usage: scripts/lint.sh [format|tidy] [BUILD_DIR]   (both by default; BUILD_DIR build/default)
# clang-tidy reads BUILD_DIR's compile database and the headers the build generates there, so
# that build must have run first (tools/dev test does it).
set -eu
cd "$(dirname "$0")/.."
what=${1:-all}
build=${2:-build/default}
tools/install-packages clang-format clang-tidy shellcheck

if [ "$what" = all ] || [ "$what" = format ]; then
    git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
    git ls-files -z -- '*.sh' tools/dev tools/install-packages .ci/run | xargs -0 shellcheck -x
    echo "lint: formatting and shell scripts ok"
fi
if [ "$what" = all ] || [ "$what" = tidy ]; then
    if [ ! -f "$build/compile_commands.json" ]; then
        echo "lint: no $build/compile_commands.json; build first (tools/dev test)" >&2
        exit 2
    fi
    # Generated sources (moc, resources) stay out; run-clang-tidy fails on any finding.
    run-clang-tidy -p "$build" -j "$(nproc 2>/dev/null || echo 2)" -quiet \
        "^$(pwd)/(app|bench|catalogue|ui|widgets|fuzz|scripts|tests)/" >"$build/clang-tidy.log" 2>&1 ||
        {
            sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -A3 -E '(warning|error):' >&2
            echo "lint: clang-tidy findings above (whole output: $build/clang-tidy.log)" >&2
            exit 1
        }
    echo "lint: clang-tidy ok"
fi
