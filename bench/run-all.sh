#!/bin/sh
# Runs every benchmark and prints each figure beside its floor, with the ratio and the bar.
# Usage: bench/run-all.sh [build folder]   (default build/default)
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build/default}" && pwd) || exit 2
status=0

"$build/bench/catalogue_bench" --benchmark_color=false || status=1
"$build/bench/window_bench" --benchmark_color=false || status=1

# Start-up of whole processes: from the start to the main window shown (each prints the time),
# on the sample database and on 7,500 entries, against a program that shows one empty window.
# The two alternate, 15 runs each, and their medians are compared.
shown_us() {  # folder, program and its arguments: microseconds from start to window shown
    folder=$1
    shift
    start=$(date +%s%N)
    shown=$(cd "$folder" && QT_QPA_PLATFORM=offscreen "$@" 2>/dev/null) || shown=""
    case $shown in
    '' | *[!0-9]*)
        echo "no start-up time from $* in $folder" >&2
        return 1
        ;;
    esac
    echo $(((shown - start) / 1000))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
startup_line() {  # label, folder, floor program and its arguments
    label=$1
    folder=$2
    shift 2
    figures=""
    floors=""
    for _ in $(seq 15); do
        figures="$figures $(shown_us "$folder" "$build/bench/startup_probe")" || return 1
        floors="$floors $(shown_us "$folder" "$@")" || return 1
    done
    # shellcheck disable=SC2086  # one word per run
    figure=$(median $figures)
    # shellcheck disable=SC2086
    floor=$(median $floors)
    ratio=$(awk -v a="$figure" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')
    verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.5) ? "ok" : "ABOVE BAR" }')
    case $label in
    *reference*) verdict="(reference)" ;;
    *) [ "$verdict" = ok ] || status=1 ;;
    esac
    awk -v l="$label" -v a="$figure" -v b="$floor" -v r="$ratio" -v v="$verdict" \
        'BEGIN { printf "%-40s %10.1f %10.1f %8s %5s %s\n", l, a / 1000, b / 1000, r, "1.5", v }'
}
printf '\n%-40s %10s %10s %8s %5s\n' "start-up to main window shown" "program ms" "floor ms" \
    "ratio" "bar"
startup_line "sample database, vs empty window" "$repo/sample" "$build/bench/minimal_window" ||
    status=1
startup_line "7,500 entries, vs empty window" "$build/bench/data/db-21x358" \
    "$build/bench/minimal_window" || status=1
# For reference: a window with one label, which loads the font database as any text does.
startup_line "sample database, vs one label (reference)" "$repo/sample" \
    "$build/bench/minimal_window" --label || status=1

# Peak memory of the real program, offscreen, with 100,000 entries listed against an empty
# database. The program is stopped after 4 seconds, long after the list is on screen.
peak_kib() {
    rm -f "$build/bench/peak.txt"
    (cd "$1" && QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M -o "$build/bench/peak.txt" \
        timeout -s TERM 4 "$build/app/varmelik-cheats" >/dev/null 2>&1)
    kib=$(tail -n 1 "$build/bench/peak.txt" 2>/dev/null)
    case $kib in
    '' | *[!0-9]*)
        echo "no peak memory figure for $1" >&2
        echo 0
        return 1
        ;;
    esac
    echo "$kib"
}
empty=$(mktemp -d)
mkdir "$empty/files"
full="$build/bench/data/db-21x4763"
empty_kib=$(peak_kib "$empty") || status=1
full_kib=$(peak_kib "$full") || status=1
rm -rf "$empty"
extra_mib=$(( (full_kib - empty_kib) / 1024 ))
verdict=ok
[ "$extra_mib" -le 40 ] || { verdict="ABOVE BAR"; status=1; }
printf '\n%-32s %12s %12s %10s %6s %s\n' "peak memory" "100,000 KiB" "empty KiB" "extra MiB" "bar" ""
printf '%-32s %12s %12s %10s %6s %s\n' "program, offscreen" "$full_kib" "$empty_kib" "$extra_mib" "40" "$verdict"

# Full-text search over a real-shaped database of 100,000 entries (about 200 MB), warm cache,
# whole processes: the probe lists the database as the program does, then searches every text;
# grep searches the same files. The three alternate, 9 runs each, and their medians are compared.
real="$build/bench/data/real-21x4762"
if [ ! -e "$real/files.complete" ]; then
    rm -rf "$real"
    mkdir -p "$real"
    "$build/tests/varmelik-make-database" --real "$real/files" 21 4762 &&
        touch "$real/files.complete" || status=1
fi
run_us() {  # a program and its arguments, run in the database's folder: microseconds taken
    start=$(date +%s%N)
    (cd "$real" && "$@" >/dev/null 2>&1)
    echo $((($(date +%s%N) - start) / 1000))
}
ascii="level select"
cyrillic="выбор уровня"
probe="$build/bench/find_text_probe"
for warm in "$ascii" "$cyrillic"; do run_us "$probe" files "$warm" >/dev/null; done
run_us env LC_ALL=C grep -rliF "$ascii" files >/dev/null
ascii_runs=""
grep_runs=""
cyrillic_runs=""
for _ in $(seq 9); do
    ascii_runs="$ascii_runs $(run_us "$probe" files "$ascii")"
    grep_runs="$grep_runs $(run_us env LC_ALL=C grep -rliF "$ascii" files)"
    cyrillic_runs="$cyrillic_runs $(run_us "$probe" files "$cyrillic")"
done
# shellcheck disable=SC2086  # one word per run
ascii_us=$(median $ascii_runs)
# shellcheck disable=SC2086
grep_us=$(median $grep_runs)
# shellcheck disable=SC2086
cyrillic_us=$(median $cyrillic_runs)
compare_line() {  # label, figure us, floor us, bar
    ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", a / b }')
    verdict=$(awk -v r="$ratio" -v bar="$4" 'BEGIN { print (r <= bar) ? "ok" : "ABOVE BAR" }')
    [ "$verdict" = ok ] || status=1
    awk -v l="$1" -v a="$2" -v b="$3" -v r="$ratio" -v bar="$4" -v v="$verdict" \
        'BEGIN { printf "%-40s %10.1f %10.1f %8s %5s %s\n", l, a / 1000, b / 1000, r, bar, v }'
}
printf '\n%-40s %10s %10s %8s %5s\n' "full-text search, 100,000 entries" "program ms" "floor ms" \
    "ratio" "bar"
compare_line "ASCII phrase, vs grep -rliF" "$ascii_us" "$grep_us" 1.0
compare_line "Cyrillic phrase, vs the ASCII phrase" "$cyrillic_us" "$ascii_us" 2.0

# Peak memory of the same probe while it searches, against listing only.
probe_kib() {
    rm -f "$build/bench/peak.txt"
    (cd "$real" && /usr/bin/time -f %M -o "$build/bench/peak.txt" "$probe" files "$1" >/dev/null)
    tail -n 1 "$build/bench/peak.txt" 2>/dev/null
}
list_kib=$(probe_kib --list)
scan_kib=$(probe_kib "$cyrillic")
scan_mib=$(((scan_kib - list_kib) / 1024))
verdict=ok
[ "$scan_mib" -le 50 ] || { verdict="ABOVE BAR"; status=1; }
printf '\n%-32s %12s %12s %10s %6s %s\n' "peak memory" "search KiB" "list KiB" "extra MiB" "bar" ""
printf '%-32s %12s %12s %10s %6s %s\n' "full-text probe, 100,000" "$scan_kib" "$list_kib" \
    "$scan_mib" "50" "$verdict"
exit $status
