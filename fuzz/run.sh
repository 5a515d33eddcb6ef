#!/bin/sh
# Builds the fuzz targets with clang-14 (the fuzz preset) and runs each for a bounded time.
# Usage: fuzz/run.sh [SECONDS]   (default 60). Exits non-zero when the target fails.
set -eu
seconds=${1:-60}
case $seconds in
'' | *[!0-9]*) seconds=0 ;;
esac
# 0 would mean no limit to libFuzzer.
[ "$seconds" -gt 0 ] || { echo "usage: $0 [SECONDS]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz

"$root/tools/install-packages" clang-14 libclang-rt-14-dev cmake zip libarchive-tools 7zip

# The fuzz preset builds the catalogue library with the fuzz targets. A build folder made when
# fuzz/ was a project of its own is made anew.
if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/fuzz$' "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
cd "$root"
cmake --preset fuzz
cmake --build --preset fuzz --parallel

# Each run grows its own corpus from a copy of the seeds; fuzz/corpus is only read.
# run TARGET: fuzzes it for the given time; its status is that of the target.
run() {
    target=$1
    corpus=$build/corpus-$target
    mkdir -p "$corpus" "$build/artifacts"
    cp "$root"/fuzz/corpus/* "$corpus/"
    [ "$target" = archive_fuzz ] && archive_seeds "$corpus"
    log=$build/$target.log
    rm -f "$build/status"
    # tee would hide the target's status, so it is kept in a file.
    {
        if (cd "$build" && "fuzz/$target" -max_total_time="$seconds" -max_len=65536 \
            -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "$corpus") 2>&1; then
            echo 0 >"$build/status"
        else
            echo $? >"$build/status"
        fi
    } | tee "$log"
    status=$(cat "$build/status")
    if [ "$status" -ne 0 ]; then
        echo "$target failed with status $status; log in $log" >&2
        sed -n 's/.*Test unit written to \(.*\)$/Crashing input: \1/p' "$log" >&2
    fi
    return "$status"
}

# Small archives of every kind read, made with the archivers themselves, beside the texts: the
# archive target's first inputs.
archive_seeds() {
    seeds=$(mktemp -d)
    mkdir -p "$seeds/files/NES" "$seeds/files/PC"
    cp "$root/fuzz/corpus/cheat-retroarch.cht" "$seeds/files/NES/Game.cht"
    cp "$root/fuzz/corpus/cp1251-cyrillic.txt" "$seeds/files/PC/Игра.txt"
    (cd "$seeds" && zip -qr "$1/seed.zip" files && bsdtar -czf "$1/seed.tar.gz" files &&
        bsdtar -cJf "$1/seed.tar.xz" files && bsdtar -cjf "$1/seed.tar.bz2" files &&
        bsdtar -cf "$1/seed.tar" files && 7zz a -bd "$1/seed.7z" files >/dev/null)
    rm -rf "$seeds"
}

failed=0
run entry_text_fuzz || failed=1
run phrase_match_fuzz || failed=1
run cheat_file_fuzz || failed=1
run archive_fuzz || failed=1
exit "$failed"
