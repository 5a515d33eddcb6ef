#!/usr/bin/env bash
# Databases in archives against the tools that read the same archives, whole processes, warm
# cache, each figure the median of interleaved runs beside its floor, measured in the same run.
# Usage: bench/archives.sh [build folder]   (default build/default); called by bench/run-all.sh.
set -u
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
build=$(cd "${1:-$repo/build/default}" && pwd) || exit 2
runs=${ARCHIVE_RUNS:-5}
status=0
"$repo/tools/install-packages" libarchive-tools 7zip zip unzip time >&2

# The real-shaped database of 28,014 entries in 21 sections (152 MB), as a zip (Info-ZIP's
# deflate) and as a solid 7z (LZMA2), written once and kept.
data="$build/bench/data/archives"
if [ ! -e "$data/complete" ]; then
    rm -rf "$data"
    mkdir -p "$data"
    "$build/tests/varmelik-make-database" --real "$data/files" 21 1334 >&2 &&
        (cd "$data" && zip -qr db.zip files && 7zz a -bd -mx=3 -ms=on db.7z files >/dev/null) &&
        touch "$data/complete" || exit 1
fi
probe="$build/bench/archive_probe"
folder_probe="$build/bench/find_text_probe"
phrase="level select"

took_us() {  # a command line run in the data folder: prints the microseconds it took
    local start
    start=$(date +%s%N)
    (cd "$data" && eval "$1" >/dev/null 2>&1)
    echo $((($(date +%s%N) - start) / 1000))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
# Times each of the command lines given, interleaved, $runs times: prints their medians.
medians() {
    local -a all=("$@") lists=()
    local i _
    for _ in $(seq "$runs"); do
        for i in "${!all[@]}"; do lists[i]="${lists[i]:-} $(took_us "${all[i]}")"; done
    done
    for i in "${!all[@]}"; do
        # shellcheck disable=SC2086  # one word per run
        median ${lists[i]}
    done
}
line() {  # label, figure, floor, bar (units as given: us or KiB)
    local ratio verdict
    ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", a / b }')
    verdict=$(awk -v r="$ratio" -v bar="$4" 'BEGIN { print (r <= bar) ? "ok" : "ABOVE BAR" }')
    [ "$verdict" = ok ] || status=1
    printf '%-58s %10s %10s %6s %5s %s\n' "$1" "$2" "$3" "$ratio" "$4" "$verdict"
}

for warm in "$probe list db.zip" "bsdtar -tf db.zip" "unzip -p db.zip" "bsdtar -xOf db.7z"; do
    took_us "$warm" >/dev/null
done
printf '\n%-58s %10s %10s %6s %5s\n' "archives, 28,014 entries (us)" "program" "floor" "ratio" \
    "bar"
read -r list_zip list_tar < <(medians "$probe list db.zip" "bsdtar -tf db.zip" | xargs)
line "open and list the zip, vs bsdtar -tf" "$list_zip" "$list_tar" 1.5
read -r search_zip unzip_grep < <(medians "$probe search db.zip '$phrase'" \
    "unzip -p db.zip | grep -c -i -F '$phrase'" | xargs)
line "search every text in the zip, vs unzip -p | grep" "$search_zip" "$unzip_grep" 1.0
read -r search_7z bsdtar_grep < <(medians "$probe search db.7z '$phrase'" \
    "bsdtar -xOf db.7z | grep -c -i -F '$phrase'" | xargs)
line "search every text in the solid 7z, vs bsdtar -xOf | grep" "$search_7z" "$bsdtar_grep" 1.2

# One game shown, wherever it stands: the probe prints what the read takes once the archive is
# open (what a click waits for); the tools open the archive and find the entry each time. Names
# without the tools' wildcards ("[") are taken.
(cd "$data" && bsdtar -tf db.zip) | grep -E '^files/[A-Za-z0-9 ()/.-]+\.txt$' >"$data/plain.txt"
count=$(wc -l <"$data/plain.txt")
for place in first middle last; do
    case $place in
    first) n=1 ;;
    middle) n=$(((count + 1) / 2)) ;;
    last) n=$count ;;
    esac
    entry=$(sed -n "${n}p" "$data/plain.txt")
    read -r tool < <(medians "unzip -p db.zip '$entry'")
    shown=$(cd "$data" && "$probe" show db.zip "${entry#files/}" 9) || shown=""
    line "show the zip's $place plain entry, vs unzip -p" "${shown:-0}" "$tool" 1.2
done
entry=$(tail -n 1 "$data/plain.txt")
read -r tool < <(medians "bsdtar -xOf db.7z '$entry'")
shown=$(cd "$data" && "$probe" show db.7z "${entry#files/}" 3) || shown=""
line "show the solid 7z's last plain entry, vs bsdtar -xOf" "${shown:-0}" "$tool" 1.2

# Peak memory with the archive open and listed, against the same database as a folder: at most
# 32 MiB more, and a 7z's LZMA2 dictionary (up to 64 MiB) besides.
peak_kib() {  # a command line: its peak resident memory in KiB
    (cd "$data" && eval "/usr/bin/time -f %M -o '$data/peak.txt' $1" >/dev/null 2>&1)
    tail -n 1 "$data/peak.txt"
}
folder_kib=$(peak_kib "$folder_probe files --list")
printf '\n%-58s %10s %10s %10s %6s\n' "peak memory (KiB)" "archive" "folder" "extra MiB" "bar"
for kind in zip 7z; do
    bar=32
    [ "$kind" = 7z ] && bar=96
    kib=$(peak_kib "$probe list db.$kind")
    extra=$(((kib - folder_kib) / 1024))
    verdict=ok
    [ "$extra" -le "$bar" ] || { verdict="ABOVE BAR"; status=1; }
    printf '%-58s %10s %10s %10s %6s %s\n' "the $kind open and listed" "$kib" "$folder_kib" "$extra" \
        "$bar" "$verdict"
done
exit $status
