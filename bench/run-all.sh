#!/bin/sh
# Runs every benchmark and prints each figure beside its floor, with the ratio and the bar.
# Usage: bench/run-all.sh [build folder]   (default build/default)
set -u
build=$(cd "${1:-build/default}" && pwd)
status=0

"$build/bench/catalogue_bench" --benchmark_color=false || status=1
"$build/bench/window_bench" --benchmark_color=false || status=1

# Peak memory of the real program, offscreen, with 100,000 entries listed against an empty
# database. The program runs until the list is on screen, then is stopped.
peak_kib() {
    (cd "$1" && QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M -o "$build/bench/peak.txt" \
        timeout -s TERM 4 "$build/app/varmelik-cheats" >/dev/null 2>&1)
    tail -n 1 "$build/bench/peak.txt"
}
empty=$(mktemp -d)
mkdir "$empty/files"
full="$build/bench/data/db-21x4763"
empty_kib=$(peak_kib "$empty")
full_kib=$(peak_kib "$full")
rm -rf "$empty"
extra_mib=$(( (full_kib - empty_kib) / 1024 ))
verdict=ok
[ "$extra_mib" -le 40 ] || { verdict="ABOVE BAR"; status=1; }
printf '\n%-32s %12s %12s %10s %6s %s\n' "peak memory" "100,000 KiB" "empty KiB" "extra MiB" "bar" ""
printf '%-32s %12s %12s %10s %6s %s\n' "program, offscreen" "$full_kib" "$empty_kib" "$extra_mib" "40" "$verdict"
exit $status
