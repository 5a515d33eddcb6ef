#!/usr/bin/env bash
# Runs every benchmark and prints each figure beside its floor, with the ratio and the bar.
# Usage: bench/run-all.sh [build folder]   (default build/default)
# STARTUP_RUNS sets how many interleaved runs each start-up figure takes (default 11).
set -u
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
build=$(cd "${1:-$repo/build/default}" && pwd) || exit 2
runs=${STARTUP_RUNS:-11}
status=0

"$build/bench/catalogue_bench" --benchmark_color=false || status=1
"$build/bench/cheat_bench" --benchmark_color=false || status=1
"$build/bench/window_bench" --benchmark_color=false || status=1
"$build/bench/cheat_list_bench" --benchmark_color=false || status=1

# The databases of the start-up figures: 7,518 and 100,023 entries in 21 sections, with names
# that differ early ("Game 000123") or only after a long shared prefix ("Game title number
# 000123 - ..."), written once by the tests' generator and kept (the catalogue benchmark writes
# and reuses the same folders), and an empty database.
data="$build/bench/data"
database() {  # entries per section, "" or "-long": prints the database folder
    folder="$data/db-21x$1$2"
    if [ ! -e "$folder/files.complete" ]; then
        rm -rf "$folder"
        mkdir -p "$folder"
        shape=""
        [ "$2" = -long ] && shape=--shared-prefix
        # shellcheck disable=SC2086  # no word when the names differ early
        "$build/tests/varmelik-make-database" $shape "$folder/files" 21 "$1" 100 >&2 || return 1
        : >"$folder/files.complete"
    fi
    echo "$folder/files"
}
if ! small=$(database 358 "") || ! small_long=$(database 358 -long) ||
    ! large=$(database 4763 "") || ! large_long=$(database 4763 -long); then
    echo "cannot write the benchmark databases under $data" >&2
    exit 1
fi
empty="$data/empty/files"
mkdir -p "$empty"

# A virtual X server of our own, so that start-up is measured to a window mapped and painted by
# a real X server, not only on the offscreen platform.
work=$(mktemp -d)
on_exit "rm -rf '$work'"
trap 'exit 2' INT TERM
display=""
if command -v Xvfb >/dev/null 2>&1; then
    start_xvfb 1280x1024
    display=${DISPLAY#:}
fi
if [ -z "$display" ]; then
    echo "no virtual X server (install xvfb): start-up is measured offscreen only" >&2
    status=1
fi

record() {  # id, figure, what it is of: appends the figure to $work/<id> when it is a number
    case $2 in
    '' | *[!0-9]*)
        echo "no figure from $3" >&2
        return 1
        ;;
    esac
    echo "$2" >>"$work/$1"
}
# One run of one figure: id, platform (xcb, offscreen, or walk for the bare walk), folder,
# program and its arguments. Appends to $work/<id> the microseconds from the start to the window
# shown and painted (each program prints the time), or the walk's own duration, and to
# $work/<id>.cpu the processor time the process had used by then.
run_once() {
    id=$1
    platform=$2
    folder=$3
    shift 3
    if [ "$platform" = walk ]; then
        printed=$("$@" 2>/dev/null) || printed=""
        took=${printed% *}
    else
        start=$(date +%s%N)
        # A Windows program under Wine ends its lines with CR LF.
        printed=$(cd "$folder/.." && DISPLAY=":$display" QT_QPA_PLATFORM=$platform "$@" \
            2>/dev/null | tr -d '\r') || printed=""
        shown=${printed% *}
        case $shown in
        '' | *[!0-9]*) took="" ;;
        *) took=$(((shown - start) / 1000)) ;;
        esac
    fi
    record "$id" "$took" "$* in $folder ($platform)" &&
        record "$id.cpu" "${printed#* }" "$* in $folder ($platform), processor time"
}
median() {  # id: the median of its runs in microseconds
    sort -n "$work/$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Every figure once per round, the rounds repeated, so that a slow spell of the machine falls on
# all of them alike.
probe="$build/bench/startup_probe"
floor="$build/bench/minimal_window"
designed="$build/bench/designed_window"
walk="$build/bench/walk_clock"
round() {
    if [ -n "$display" ]; then
        run_once x-window xcb "$empty" "$floor" &&
            run_once x-line xcb "$empty" "$floor" --label &&
            run_once x-line-sized xcb "$empty" "$floor" --label-sized &&
            run_once x-designed xcb "$empty" "$designed" &&
            run_once x-empty xcb "$empty" "$probe" &&
            run_once x-small xcb "$small" "$probe" &&
            run_once x-small-long xcb "$small_long" "$probe" &&
            run_once x-large xcb "$large" "$probe" &&
            run_once x-large-long xcb "$large_long" "$probe" || return 1
    fi
    run_once walk-large walk "$large" "$walk" "$large" &&
        run_once walk-large-long walk "$large_long" "$walk" "$large_long" &&
        run_once off-window offscreen "$empty" "$floor" &&
        run_once off-line offscreen "$empty" "$floor" --label &&
        run_once off-sample offscreen "$repo/sample/files" "$probe" &&
        run_once off-small offscreen "$small" "$probe"
}
# The first start of a program on a fresh X server pays for setting it up: not counted.
[ -z "$display" ] || run_once warm-up xcb "$empty" "$floor" --label
for _ in $(seq "$runs"); do
    round || {
        status=1
        break
    }
done

# One line of a table: label, figure and floor as ids (a figure "A-B" is A's median less B's),
# bar ("" for a reference line). The wall clock's ratio is judged against the bar; the processor
# time's ratio follows, for reference.
line() {
    for clock in "" .cpu; do
        a=$(median "${2%%-minus-*}$clock")
        case $2 in *-minus-*) a=$((a - $(median "${2#*-minus-}$clock"))) ;; esac
        b=$(median "$3$clock")
        r=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')
        if [ -z "$clock" ]; then
            wall="$a $b $r"
        else
            cpu="$a $b $r"
        fi
    done
    # shellcheck disable=SC2086  # three words each
    set -- "$1" $wall "$4" $cpu
    if [ -z "$5" ]; then
        verdict="(reference)"
    elif awk -v r="$4" -v bar="$5" 'BEGIN { exit !(r <= bar) }'; then
        verdict=ok
    else
        verdict="ABOVE BAR"
        status=1
    fi
    awk -v l="$1" -v a="$2" -v b="$3" -v r="$4" -v bar="$5" -v v="$verdict" -v c="$6" \
        -v d="$7" -v s="$8" 'BEGIN { printf "%-50s %8.1f %8.1f %5s %4s %-11s %7.1f %7.1f %5s\n",
        l, a / 1000, b / 1000, r, bar, v, c / 1000, d / 1000, s }'
}
header() {
    printf '\n%s\n%-50s %8s %8s %5s %4s %-11s %7s %7s %5s\n' "$1" "" "figure" "floor" "ratio" \
        "bar" "" "cpu" "cpu" "ratio"
}
[ -s "$work/off-small" ] && {
    header "start-up to the window shown, offscreen: ms, medians of $runs interleaved runs"
    line "sample database vs empty window" off-sample off-window 1.5
    line "7,500 entries vs empty window" off-small off-window 1.5
    line "sample database vs one-line window" off-sample off-line ""
}
[ -s "$work/x-large-long" ] && {
    header "start-up to the window painted, X server (Xvfb): ms, medians of $runs interleaved runs"
    # The listing's share of start-up against the bare readdir+stat walk of the same tree.
    line "100,000 early-differing names, less empty, vs walk" x-large-minus-x-empty walk-large 2
    line "100,000 long shared prefix, less empty, vs walk" x-large-long-minus-x-empty \
        walk-large-long 2
    line "7,500 early-differing names vs one-line window" x-small x-line 1.3
    line "7,500 long shared prefix vs one-line window" x-small-long x-line 1.3
    line "empty database vs one-line window" x-empty x-line ""
    line "empty database vs empty window" x-empty x-window ""
    line "one-line window vs empty window" x-line x-window ""
    line "one line in a window of our size vs one-line window" x-line-sized x-line ""
    line "empty database vs one line in a window of our size" x-empty x-line-sized ""
    # The form as designed, with its fonts and welcome text, and none of the program's work.
    line "designed window vs one-line window" x-designed x-line ""
    line "empty database vs designed window" x-empty x-designed ""
    line "7,500 early-differing names vs designed window" x-small x-designed ""
    line "100,000 early-differing names vs empty database" x-large x-empty ""
    line "100,000 long shared prefix vs empty database" x-large-long x-empty ""
}

# Start-up of the Windows program under Wine on the same X server, against a minimal Qt window
# built the same way: the probes scripts/windows-gui-tests.sh builds (VARMELIK_WINE_BENCH names
# that build folder; default build/windows/build). Wine hands QT_* variables to no Windows program,
# so every probe runs on Qt's windows platform. One Wine server stays up for all the runs, so
# each run pays for starting the program, not Wine.
wine_build=${VARMELIK_WINE_BENCH:-$repo/build/windows/build}
if [ -n "$display" ] && [ -f "$wine_build/startup_probe.exe" ] && command -v wine >/dev/null; then
    qt=$(qt_for_windows)
    runtime=$(mingw_runtime_dir)
    export WINEPATH="Z:$qt/bin;Z:$runtime;Z:/usr/$triple/lib"
    fresh_wine_prefix "$work/wine" >/dev/null
    "$wineserver" -p
    wine_round() {
        run_once wine-window windows "$empty" wine "$wine_build/minimal_window.exe" &&
            run_once wine-line windows "$empty" wine "$wine_build/minimal_window.exe" --label &&
            run_once wine-sample windows "$repo/sample/files" wine "$wine_build/startup_probe.exe" &&
            run_once wine-small windows "$small" wine "$wine_build/startup_probe.exe"
    }
    run_once warm-up windows "$empty" wine "$wine_build/minimal_window.exe" --label
    for _ in $(seq "$runs"); do
        wine_round || {
            status=1
            break
        }
    done
    "$wineserver" -k
    [ -s "$work/wine-small" ] && {
        header "start-up under Wine to the window painted (Xvfb): ms, medians of $runs interleaved runs"
        line "sample database vs empty window" wine-sample wine-window ""
        line "7,500 entries vs empty window" wine-small wine-window ""
        line "sample database vs one-line window" wine-sample wine-line ""
        line "7,500 entries vs one-line window" wine-small wine-line ""
    }
fi

# Peak memory of the real program with 100,000 entries listed, against an empty database, on the
# X server when there is one. The program is stopped after 3 seconds, long after the list is on
# screen; the medians of 3 interleaved runs are compared.
peak_kib() {  # id, database folder
    platform=offscreen
    [ -z "$display" ] || platform=xcb
    (cd "$2/.." && DISPLAY=":$display" QT_QPA_PLATFORM=$platform /usr/bin/time -f %M \
        -o "$work/peak" timeout -s TERM 3 "$build/app/varmelik-cheats" >/dev/null 2>&1)
    record "$1" "$(tail -n 1 "$work/peak" 2>/dev/null)" "peak memory in $2"
}
for _ in 1 2 3; do
    if ! peak_kib peak-empty "$empty" || ! peak_kib peak-large "$large" ||
        ! peak_kib peak-large-long "$large_long"; then
        status=1
        break
    fi
done
if [ -s "$work/peak-large-long" ]; then
    printf '\n%-40s %12s %12s %10s %5s\n' "peak memory, 100,000 entries" "program KiB" \
        "empty KiB" "extra MiB" "bar"
    for shape in large large-long; do
        label="names differing early"
        [ "$shape" = large ] || label="long shared prefix"
        full=$(median "peak-$shape")
        none=$(median peak-empty)
        extra=$(awk -v a="$full" -v b="$none" 'BEGIN { printf "%.1f", (a - b) / 1024 }')
        verdict=ok
        awk -v x="$extra" 'BEGIN { exit !(x <= 15) }' || {
            verdict="ABOVE BAR"
            status=1
        }
        printf '%-40s %12s %12s %10s %5s %s\n' "$label" "$full" "$none" "$extra" 15 "$verdict"
    done
fi

# Full-text search over a real-shaped database of 100,000 entries (about 200 MB), warm cache,
# whole processes: the probe lists the database as the program does, then searches every text;
# grep searches the same files. The three alternate, 9 runs each, and their medians are compared.
# generate FOLDER OPTION ARGUMENTS...: the tests' generator writes FOLDER/files, once for all runs.
generate() {
    local folder=$1 option=$2
    shift 2
    if [ ! -e "$folder/files.complete" ]; then
        rm -rf "$folder"
        mkdir -p "$folder"
        "$build/tests/varmelik-make-database" "$option" "$folder/files" "$@" &&
            touch "$folder/files.complete" || status=1
    fi
}
real="$build/bench/data/real-21x4762"
generate "$real" --real 21 4762
run_us() {  # a program and its arguments, run in the database's folder: microseconds taken
    start=$(date +%s%N)
    (cd "$real" && "$@" >/dev/null 2>&1)
    echo $((($(date +%s%N) - start) / 1000))
}
median_of() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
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
ascii_us=$(median_of $ascii_runs)
# shellcheck disable=SC2086
grep_us=$(median_of $grep_runs)
# shellcheck disable=SC2086
cyrillic_us=$(median_of $cyrillic_runs)
compare_line() {  # label, figure us, floor us, bar ("" for a reference line)
    ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", a / b }')
    verdict="(reference)"
    if [ -n "$4" ]; then
        verdict=$(awk -v r="$ratio" -v bar="$4" 'BEGIN { print (r <= bar) ? "ok" : "ABOVE BAR" }')
        [ "$verdict" = ok ] || status=1
    fi
    awk -v l="$1" -v a="$2" -v b="$3" -v r="$ratio" -v bar="$4" -v v="$verdict" \
        'BEGIN { printf "%-40s %10.1f %10.1f %8s %5s %s\n", l, a / 1000, b / 1000, r, bar, v }'
}
printf '\n%-40s %10s %10s %8s %5s\n' "full-text search, 100,000 entries" "program ms" "floor ms" \
    "ratio" "bar"
compare_line "ASCII phrase, vs grep -rliF" "$ascii_us" "$grep_us" 1.0
compare_line "Cyrillic phrase, vs the ASCII phrase" "$cyrillic_us" "$ascii_us" 2.0

# The same search over 28,000 real-shaped entries in one section (about 140 MB) against ripgrep,
# whole processes, warm cache: on every core this process may use, and both held to two cores
# (taskset), where only the work done counts. The four alternate, 11 runs each, and their medians
# are compared; both must find the same games.
one="$build/bench/data/real-1x28000"
if [ ! -e "$one/files.complete" ]; then
    rm -rf "$one"
    mkdir -p "$one"
    # One large entry; the section takes the generator's second name, "Android (English)":
    # English texts, where the phrase is found.
    "$build/tests/varmelik-make-database" --real "$one/files" 1 28000 1 1 &&
        touch "$one/files.complete" || status=1
fi
if command -v rg >/dev/null && command -v taskset >/dev/null; then
    # The first two cores this process may use, as "0,1".
    two=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
        awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }' | head -n 2 |
        paste -sd, -)
    one_run() {  # id, command...: appends the microseconds the command took to $work/<id>
        id=$1
        shift
        start=$(date +%s%N)
        (cd "$one" && "$@" >/dev/null 2>&1)
        echo $((($(date +%s%N) - start) / 1000)) >>"$work/$id"
    }
    found=$(cd "$one" && "$probe" files "$ascii")
    rg_found=$(cd "$one" && rg -l -i -F "$ascii" files | wc -l)
    for _ in $(seq 11); do
        one_run one-ours "$probe" files "$ascii"
        one_run one-rg rg -l -i -F "$ascii" files
        one_run one-ours-2 taskset -c "$two" "$probe" files "$ascii"
        one_run one-rg-2 taskset -c "$two" rg -l -i -F "$ascii" files
    done
    printf '\n%-40s %10s %10s %8s %5s\n' "full-text search, 28,000 in one section" \
        "program ms" "rg ms" "ratio" "bar"
    compare_line "$(nproc) cores, vs rg -l -i -F" "$(median one-ours)" "$(median one-rg)" 1.0
    compare_line "2 cores ($two), vs the same" "$(median one-ours-2)" "$(median one-rg-2)" ""
    if [ "${found% *}" != "$rg_found" ]; then
        echo "the program found ${found% *} games, rg $rg_found: not the same search" >&2
        status=1
    fi
else
    echo "no rg or taskset (tools/dev bench installs ripgrep): the search against rg is left out" >&2
    status=1
fi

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

# A game of 2 MB saved as PDF through the program's own command, offscreen: its pages and time for
# reference, and the longest the window went without handling its events, which must stay under
# the 100 ms a user would feel as a freeze. Its lines are of every length a cheat file has, a tenth
# of them long paragraphs.
printing="$build/bench/data/print/files"
mkdir -p "$printing/Big"
big="$printing/Big/Two megabytes.txt"
if [ ! -s "$big" ]; then
    awk 'BEGIN {
        srand(7); size = 0
        split("ввести код чит бессмертие патроны деньги уровень оружие enter code god ammo money level", w)
        for (i = 1; size < 2097152; i++) {
            n = (i % 10 == 0) ? 60 : 2 + int(rand() * 8)
            line = sprintf("%06d", i)
            for (j = 0; j < n; j++) line = line " " w[1 + int(rand() * 15)]
            print line "\r"
            size += length(line) + 2
        }
    }' >"$big"
fi
# print_figure LABEL FOLDER GAME: GAME of the database FOLDER/files saved as PDF, against the bar.
print_figure() {
    printed=$(cd "$2" && QT_QPA_PLATFORM=offscreen "$build/bench/print_clock" files "$3" \
        "$work/printed.pdf" 2>/dev/null)
    pause=$(printf '%s\n' "$printed" | sed -n 's/.*unanswered at most \([0-9]*\) ms.*/\1/p')
    verdict="ABOVE BAR"
    [ -n "$pause" ] && [ "$pause" -le 100 ] && verdict=ok
    [ "$verdict" = ok ] || status=1
    printf '%-32s %s (bar 100 ms) %s\n' "$1" "${printed:-no figure}" "$verdict"
}
echo
print_figure "2 MB game as PDF" "$printing/.." "Two megabytes.txt"

# The generator's list of 31,000 cheats saved as PDF the same way, under the same bar: its table
# is written and laid out in steps too.
cheats="$build/bench/data/print-cheats"
generate "$cheats" --cht 1 1
print_figure "31,000-cheat list as PDF" "$cheats" "Large Collection (World).cht"

# Databases in archives against bsdtar and unzip.
"$repo/bench/archives.sh" "$build" || status=1

# Listing 100,000 entries under Wine against a bare FindFirstFileExW walk of the same tree (the
# script installs MinGW-w64 and Wine when they are missing).
"$repo/bench/windows-listing.sh" || status=1
exit $status
