#!/usr/bin/env bash
# Builds the Debian package, validates its menu entry and AppStream data, installs it, starts the
# installed program the way its menu entry does, then on a folder as a file manager's "Open with"
# does, and removes the package again. Needs root.
#   scripts/package-check.sh
# Environment: VARMELIK_BUILD_DIR (default build/package), VARMELIK_SCREENSHOT (a .png path: the
# virtual screen is saved there while the program runs). Runs with HOME and the XDG folders in
# VARMELIK_BUILD_DIR/home, made afresh.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$(realpath -m "${VARMELIK_BUILD_DIR:-$repo/build/package}")
app_id=example.varmelik.Cheats
package=varmelik-cheats

# The installed program keeps its settings, and Qt its own state, in the user's home: here a home
# of the check's own, made afresh.
fresh_home "$build/home"

apt_updated=no
apt_update_once() {
    if [[ $apt_updated == no ]]; then
        apt-get -o DPkg::Lock::Timeout=600 update
        apt_updated=yes
    fi
}

"$repo/tools/install-packages" cmake make g++ qt6-base-dev qt6-tools-dev qt6-l10n-tools \
    libexpat1-dev dpkg-dev file desktop-file-utils appstream \
    xvfb xauth x11-utils imagemagick inotify-tools

step "configure and build ($build)"
# Debian's hardening flags, as a Debian package build would add them. Only what is packaged: the
# tests run in the test command's builds, and the whole tree is built in release form with
# warnings as errors by scripts/windows-gui-tests.sh.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVARMELIK_WERROR=ON -DVARMELIK_BUILD_TESTS=OFF -DVARMELIK_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" --parallel "$jobs"

step "cpack -G DEB"
rm -rf "$build/deb"
(cd "$build" && cpack -G DEB -B "$build/deb")
debs=("$build"/deb/"$package"_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || die "expected one $package .deb in $build/deb"
deb=${debs[0]}
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb" | grep -v "/share/$package/files/." || true
echo "... and $(dpkg-deb --contents "$deb" | grep -c "/share/$package/files/.") items of the sample database"

step "validate the packaged files"
tree="$build/deb/tree"
rm -rf "$tree"
dpkg-deb -x "$deb" "$tree"
desktop="$tree/usr/share/applications/$app_id.desktop"
metainfo="$tree/usr/share/metainfo/$app_id.metainfo.xml"
for file in "$desktop" "$metainfo" "$tree/usr/bin/$package" \
    "$tree/usr/share/icons/hicolor/scalable/apps/$app_id.svg"; do
    [[ -f $file ]] || die "missing from the package: ${file#"$tree"}"
done
for size in $(drawn_icon_sizes hicolor); do
    icon="$tree/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"
    [[ $(identify -format '%wx%h' "$icon") == "${size}x$size" ]] || die "icon $icon"
done
[[ -d "$tree/usr/share/$package/files" ]] || die "the sample database is not packaged"
# Warnings count: desktop-file-validate reports them but exits 0.
report=$(desktop-file-validate "$desktop" 2>&1) || die "desktop-file-validate: $report"
[[ -z $report ]] || die "desktop-file-validate: $report"
# A file manager offers the program for folders and archives and hands it the one chosen.
mime_types=$(sed -n 's/^MimeType=//p' "$desktop")
for type in inode/directory application/zip application/x-7z-compressed application/x-tar \
    application/x-compressed-tar application/x-xz-compressed-tar \
    application/x-bzip-compressed-tar; do
    [[ ";$mime_types" == *";$type;"* ]] || die "the menu entry does not take $type: $mime_types"
done
grep -q '^Exec=.* %f$' "$desktop" || die "the menu entry's Exec has no %f"
echo "desktop-file-validate: no issues"
appstreamcli validate --no-net "$metainfo"
appstreamcli validate-tree --no-net "$tree"
depends=$(dpkg-deb --field "$deb" Depends)
# Print support (and its CUPS plugin) comes with libqt6printsupport6, and archives with libzip4 and
# libarchive13, which dpkg-shlibdeps finds.
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libqt6printsupport6 libzip4 libarchive13 \
    qt6-qpa-plugins fonts-liberation qt6-translations-l10n; do
    [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
        die "Depends lacks $needed: $depends"
done

step "install"
installed=no
cleanup() {
    if [[ $installed == yes ]]; then
        step "remove"
        apt-get -o DPkg::Lock::Timeout=600 remove -y "$package"
    fi
}
on_exit cleanup
if ! DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y "$deb"; then
    apt_update_once
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y "$deb"
fi
installed=yes

entry=/usr/share/applications/$app_id.desktop
key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
workdir=$(key Path)
read -r -a exec_words <<<"$(key Exec)"
# The command the desktop runs, with %f standing for $1 (dropped when there is none); other field
# codes are not expected and must not reach the command line either.
desktop_command() {
    command=()
    local word
    for word in "${exec_words[@]}"; do
        if [[ $word == %f ]]; then
            [[ $# == 0 ]] || command+=("$1")
        elif [[ $word != %[a-zA-Z] ]]; then
            command+=("$word")
        fi
    done
}
desktop_command
echo "Path=$workdir Exec=${exec_words[*]}"
# A menu hides an entry whose TryExec is not an installed program.
[[ -x $(key TryExec) ]] || die "TryExec names no installed program: $(key TryExec)"
[[ -d $workdir/files ]] || die "no database at $workdir/files"

# Runs the program from $1 on a virtual screen and prints "main" once it shows its main window,
# or "dialog" when it shows only a dialog (the message about a missing database), then the
# program's exit status after it has been ended. Each run is bounded by `timeout` and gets a
# screen of its own (start_xvfb). A screen that still cannot be reached is not the program's
# fault: that alone is retried.
run_program() {
    local attempt output
    for attempt in 1 2 3; do
        start_xvfb 1024x768
        output=$(cd "$1" && timeout --kill-after=5 90 \
            bash -c "$(declare -f probe_windows); probe_windows \"\$@\"" probe "${command[@]}")
        stop_xvfb
        [[ $output == no-display ]] || break
        echo "the virtual screen could not be reached (attempt $attempt)" >&2
    done
    printf '%s\n' "$output"
}

# Runs on the virtual screen: starts the program, waits for its first mapped top-level window, and
# tells the main window from a dialog by the window type Qt gives it.
probe_windows() {
    if ! xdpyinfo >/dev/null; then
        echo no-display
        return
    fi
    "$@" >&2 &
    local pid=$! seen="" window type
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        for window in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
            xwininfo -id "$window" | grep -q 'Map State: IsViewable' || continue
            xprop -id "$window" _NET_WM_PID | grep -q "= $pid\$" || continue
            type=$(xprop -id "$window" _NET_WM_WINDOW_TYPE)
            case $type in
            *_NET_WM_WINDOW_TYPE_DIALOG*) seen=${seen:-dialog} ;;
            *_NET_WM_WINDOW_TYPE_NORMAL*) seen=main ;;
            esac
        done
        [[ -z $seen ]] || break
        sleep 0.1
    done
    if [[ $seen == main ]]; then
        # It must keep running once the main window is up, not fail right after it.
        sleep 2
        if [[ -n ${VARMELIK_SCREENSHOT:-} ]]; then
            import -window root "$VARMELIK_SCREENSHOT"
        fi
    fi
    echo "${seen:-none}"
    kill "$pid" 2>/dev/null || true
    local status=0
    wait "$pid" || status=$?
    echo "$status"
}

step "start as the menu entry does (cd $workdir; ${command[*]})"
mapfile -t result < <(run_program "$workdir")
echo "window: ${result[0]:-?}, exit status: ${result[1]:-?}"
[[ ${result[0]:-} == main ]] || die "the program did not show its main window"
# 143: ended by our SIGTERM; anything else (1: no database) means it ended by itself.
[[ ${result[1]:-} == 143 ]] || die "the program ended by itself with status ${result[1]:-?}"
if [[ -n ${VARMELIK_SCREENSHOT:-} ]]; then
    [[ -s $VARMELIK_SCREENSHOT ]] || die "no screenshot at $VARMELIK_SCREENSHOT"
    echo "screenshot: $VARMELIK_SCREENSHOT"
fi

# The same probe must see the fault it guards against: started elsewhere, the program has no
# database and shows only its message.
step "control: start without a database"
empty=$(mktemp -d)
mapfile -t result < <(run_program "$empty")
rmdir "$empty"
echo "window: ${result[0]:-?}, exit status: ${result[1]:-?}"
[[ ${result[0]:-} == dialog ]] || die "without a database the probe saw '${result[0]:-}'"

# A database of the user's own, in a folder whose name has a space, as file managers pass it.
scratch=$(mktemp -d)
on_exit "rm -rf '$scratch'"
own="$scratch/My cheats"
mkdir -p "$own/files/PC (Русский)" "$own/files/Xbox 360 (ENG)" "$scratch/elsewhere"
printf 'IDDQD\r\n' >"$own/files/PC (Русский)/Doom II.txt"
printf 'none\n' >"$own/files/Xbox 360 (ENG)/Halo 3.txt"

# Runs the program from $1 on the folder $2 as the desktop entry does, and checks that it shows
# its main window and lists that database: with no section chosen, listing opens every section
# folder, which inotify sees.
run_on_folder() {
    local opened="$scratch/opened"
    step "start on a folder as a file manager does (cd $1; ${exec_words[*]/\%f/$2})"
    desktop_command "$2"
    inotifywait -m -r -e open --format '%w%f %e' -o "$opened" "$own" 2>"$opened.log" &
    local watcher=$!
    for _ in $(seq 100); do
        grep -q 'Watches established' "$opened.log" && break
        sleep 0.1
    done
    mapfile -t result < <(run_program "$1")
    kill "$watcher"
    wait "$watcher" || true
    echo "window: ${result[0]:-?}, exit status: ${result[1]:-?}"
    [[ ${result[0]:-} == main ]] || die "on $2 the program did not show its main window"
    [[ ${result[1]:-} == 143 ]] || die "on $2 the program ended by itself with status ${result[1]:-?}"
    local section
    for section in "PC (Русский)" "Xbox 360 (ENG)"; do
        grep -qF "$own/files/$section OPEN,ISDIR" "$opened" ||
            die "on $2 the program did not list $section; it opened: $(cat "$opened")"
    done
    echo "listed: the sections of $2"
}
# From the menu entry's own folder, where ./files is the sample: the folder given wins.
run_on_folder "$workdir" "$own"
run_on_folder "$scratch/elsewhere" "$own/files"

step "control: start on a folder that does not exist"
desktop_command "$scratch/missing"
mapfile -t result < <(run_program "$scratch/elsewhere")
echo "window: ${result[0]:-?}, exit status: ${result[1]:-?}"
[[ ${result[0]:-} == dialog ]] || die "on a missing folder the probe saw '${result[0]:-}'"

step "package check passed: $(basename "$deb")"
