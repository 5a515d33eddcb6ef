#!/usr/bin/env bash
# Runs what scripts/windows-build.sh made under Wine on a virtual X server and checks it from
# outside, as a user would see it:
#   scripts/windows-program-tests.sh
# 0. The program's manifest, read out of the built varmelik-cheats.exe, holds every setting, and
#    Qt's translations are in the runnable folder where its qt.conf points.
# 1. The runnable folder: the window "Varmelik Cheats" appears and is drawn (a screenshot, kept
#    in build/windows, is not blank); Alt+F4 ends the program with status 0.
# 2. A database named in Cyrillic, with a star and in CJK, given as the folder: each game opens,
#    and the first one's section stays readable once selected (scripts/row-contrast.py). A
#    database past 260 characters held as "Files", with a trailing dot and blank and device
#    names, and one at a drive's root ("R:\"): each game opens without a box.
# 3. Started where there is no "files": a message box, and status 1 once it is closed.
# 4. The installer, silent: the program is where the Start-menu shortcut says and starts from it;
#    the uninstall entry is complete; the silent uninstaller leaves no file, folder, shortcut or
#    registry key of ours, and nothing of the user's is removed.
# Prints one PASS or FAIL line per check and ends with status 1 if any failed.
# Environment: VARMELIK_WINDOWS_DIR, the build script's output folder (default build/windows).
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
out=$(realpath -m "${VARMELIK_WINDOWS_DIR:-$repo/build/windows}")
app_dir=$out/varmelik-cheats
title="Varmelik Cheats"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VarmelikCheats'

"$repo/tools/install-packages" wine wine64 xvfb xdotool imagemagick binutils python3 \
    icoutils

setup=$(find "$out" -maxdepth 1 -name 'varmelik-cheats-*-setup.exe' | sort | tail -n 1)
[[ -f $app_dir/varmelik-cheats.exe && -n $setup ]] ||
    die "no Windows build in $out; run scripts/windows-build.sh first"

# An ended child not yet waited for is a zombie, which kill -0 still finds.
not_alive() { ! ps -o stat= -p "$1" 2>/dev/null | grep -qv '^Z'; }

work=$(mktemp -d "${TMPDIR:-/tmp}/varmelik-wine.XXXXXX")
on_exit "rm -rf '$work'"
start_xvfb 1280x1024

# A prefix made afresh: nothing of Qt or MinGW on its PATH, no earlier install, no stale keys; no
# menu entries written into the host's home for the installer's shortcut. Russian Windows would
# use code page 1251 where Wine takes 1252 from C.UTF-8.
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
fresh_wine_prefix "$out/wine-prefix" "winemenubuilder.exe=d"

windows_path() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
visible_windows() { xdotool search --onlyvisible --name "${1:-.}" 2>/dev/null || true; }
# True once a window of the program with that title is shown and drawn.
program_window() { visible_windows "^$title\$" | head -n 1 | grep -q .; }

# Distinct colours in a screenshot: a window not yet drawn (or drawn as one flat area) has a
# handful; the main window with its list, text and controls has hundreds.
colours() { convert "$1" -format '%k' info: 2>/dev/null || echo 0; }
screenshot_drawn() {
    import -window "$1" "$2" 2>/dev/null && (($(colours "$2") > 50))
}

# close_program PID NAME: Alt+F4 to the program's window, then its exit status must be 0.
# (xdotool windowclose destroys the X window under Wine instead of asking the program to close.)
close_program() {
    local window
    window=$(visible_windows "^$title\$" | head -n 1)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
    expect_exit "$1" "$2" 0 Alt+F4
}
# expect_exit PID NAME STATUS WHAT: the program ends within 20 s of WHAT, with STATUS.
expect_exit() {
    local pid=$1 name=$2 expected=$3 what=$4 status=0
    if wait_for 20 not_alive "$pid"; then
        wait "$pid" || status=$?
        if ((status == expected)); then check_passed "$name: $what ends it with status $expected"; else
            check_failed "$name: $what ended it with status $status, not $expected"; fi
    else
        check_failed "$name: still running 20 s after $what"
        kill "$pid" 2>/dev/null || true
    fi
}

# ---------------------------------------------------------------------------------------------
echo "== the manifest and Qt's translations in $app_dir"
# The loader reads resource 1 of type RT_MANIFEST (24); a second one (a toolchain's default)
# would clash with it: exactly one.
manifests=$(wrestool -l -t 24 "$app_dir/varmelik-cheats.exe" 2>&1 || true)
manifest=$(wrestool -x --raw -t 24 -n 1 "$app_dir/varmelik-cheats.exe" 2>/dev/null | tr -d '\r' || true)
if [[ $(grep -c -- '--type=24' <<<"$manifests") -eq 1 && -n $manifest ]]; then
    check_passed "manifest: one RT_MANIFEST resource, id 1"
else
    check_failed "manifest: RT_MANIFEST resources: ${manifests:-none}"
fi
# Each setting in its namespace, as scripts/version_info_check.cpp reads them.
missing=""
for element in \
    '<requestedExecutionLevel level="asInvoker"' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
    '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
    '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
    '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
    '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>'; do
    grep -qF -- "$element" <<<"$manifest" || missing="$missing
    $element"
done
if [[ -z $missing ]]; then
    check_passed "manifest: asInvoker, Windows 10 and 11, long paths, per-monitor DPI v2, UTF-8"
else
    check_failed "manifest: lacks$missing"
fi
if [[ -f $app_dir/translations/qtbase_ru.qm ]] &&
    grep -qx 'Translations = translations' "$app_dir/qt.conf"; then
    check_passed "Qt's translations: translations/qtbase_ru.qm, named by qt.conf"
else
    check_failed "Qt's translations: no translations/qtbase_ru.qm, or qt.conf does not name it"
fi

# ---------------------------------------------------------------------------------------------
echo "== the runnable folder $app_dir"
(cd "$app_dir" && exec "$wine" varmelik-cheats.exe) >"$work/run.log" 2>&1 &
pid=$!
if wait_for 60 program_window; then
    check_passed "runnable folder: a window titled \"$title\" appears"
    window=$(visible_windows "^$title\$" | head -n 1)
    shot=$out/varmelik-cheats-wine.png
    if wait_for 20 screenshot_drawn "$window" "$shot"; then
        check_passed "runnable folder: the window is drawn ($(colours "$shot") colours in $shot)"
    else
        check_failed "runnable folder: the window stays blank (see $shot)"
    fi
    close_program "$pid" "runnable folder"
else
    check_failed "runnable folder: no window titled \"$title\" within 60 s"
    cat "$work/run.log"
    kill "$pid" 2>/dev/null || true
fi

# ---------------------------------------------------------------------------------------------
# open_each_game LABEL COUNT FOLDER: starts the program on FOLDER (a Windows path), then Ctrl+L to
# the search box and Down into the list COUNT times: each Down must show the next game, and no
# box may appear ("Cannot open file"). Screenshots: $out/varmelik-cheats-wine-LABEL-N.png, N = 0
# before the first Down.
open_each_game() {
    local label=$1 count=$2 folder=$3 window before boxes distinct game shot
    (cd "$work" && exec "$wine" "$app_dir/varmelik-cheats.exe" "$folder") >"$work/$label.log" 2>&1 &
    pid=$!
    if ! wait_for 60 program_window; then
        check_failed "$label: no window titled \"$title\" within 60 s"
        cat "$work/$label.log"
        kill "$pid" 2>/dev/null || true
        return
    fi
    window=$(visible_windows "^$title\$" | head -n 1)
    before=$(visible_windows | sort)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+l
    sleep 1
    shot=$out/varmelik-cheats-wine-$label
    import -window "$window" "$shot-0.png" 2>/dev/null || true
    local shots=()
    for ((game = 1; game <= count; game++)); do
        xdotool key --clearmodifiers Down
        sleep 2
        import -window "$window" "$shot-$game.png" 2>/dev/null || true
        shots+=("$(md5sum <"$shot-$game.png")")
    done
    boxes=$(comm -13 <(echo "$before") <(visible_windows | sort) | head -n 1)
    distinct=$(printf '%s\n' "${shots[@]}" | sort -u | wc -l)
    if [[ -z $boxes ]] && ((distinct == count)); then
        check_passed "$label: each of $count games opens"
    else
        check_failed "$label: $distinct distinct screens of $count; a box: \"$([[ -z $boxes ]] ||
            xdotool getwindowname "$boxes")\" (screenshots in $out)"
        [[ -z $boxes ]] || xdotool key --window "$boxes" Return
    fi
    close_program "$pid" "$label"
}

echo "== names in every script"
# Sections and games named in Cyrillic, with a star and in CJK, as Windows stores them (UTF-16),
# given as the folder argument. A name read through the ANSI code page would list as "?" and its
# game would not open ("Cannot open file" in a box); here each game opens and shows its text.
names=$work/names/files
mkdir -p "$names/☆ Star (ENG)" "$names/天外 (JPN)" "$names/Грузовики (RUS)"
printf 'STAR CODES\r\n' >"$names/☆ Star (ENG)/Star ☆ Wars.txt"
printf 'CJK CODES\r\n' >"$names/天外 (JPN)/天外魔境.txt"
printf '\xc4\xe0\xeb\xfc\xed\xee\xe1\xee\xe9\xf9\xe8\xea\xe8\r\n' \
    >"$names/Грузовики (RUS)/Дальнобойщики 2.txt"
open_each_game names 3 "$(windows_path "$names")"
# The first game selected: its section after its name stays readable on the selection the theme
# draws.
if contrast=$("$repo/scripts/row-contrast.py" "$out/varmelik-cheats-wine-names-0.png" \
    "$out/varmelik-cheats-wine-names-1.png" 2>&1) &&
    awk '{ exit !($4 >= 3) }' <<<"$contrast"; then
    check_passed "selected row: its section is readable ($contrast)"
else
    check_failed "selected row: its section is not readable at 3:1 ($contrast)"
fi

# ---------------------------------------------------------------------------------------------
echo "== deep folders and names Win32 rewrites"
# A database past MAX_PATH (260 characters) in a folder holding it as "Files", with names that
# plain Win32 paths would turn into others: a trailing dot, a trailing blank, devices.
deep=$work/deep
for part in 1 2 3 4; do
    deep="$deep/Folder $part of a long path, as a cloud service syncs them"
done
deep="$deep/Holder of the database"
mkdir -p "$deep/Files/Dotted section." "$deep/Files/Long section (ENG)"
printf 'AUX CODES\r\n' >"$deep/Files/Dotted section./aux.txt"
printf 'CON CODES\r\n' >"$deep/Files/Dotted section./con.txt"
printf 'DOTTED CODES\r\n' >"$deep/Files/Dotted section./Game with a dot."
printf 'BLANK CODES\r\n' >"$deep/Files/Long section (ENG)/Game with a blank "
printf 'LONG CODES\r\n' >"$deep/Files/Long section (ENG)/Long name, long name, long name.txt"
# As Wine maps the Unix root to Z: (winepath cuts its answer at 260 characters).
deep_windows="Z:${deep//\//\\}"
echo "given as ${#deep_windows} characters: $deep_windows"
((${#deep_windows} > 260)) || check_failed "deep folders: the test path is not past MAX_PATH"
open_each_game deep 5 "$deep_windows"

# ---------------------------------------------------------------------------------------------
echo "== a drive's root as the database"
# "R:\" is the root of drive R:, not "R:" (the current folder on R:): a database on a USB stick.
drive=$work/drive-r
mkdir -p "$drive/Flash (RUS)" "$drive/PC (ENG)"
printf 'FLASH CODES\r\n' >"$drive/Flash (RUS)/Flash game.txt"
printf 'PC CODES\r\n' >"$drive/PC (ENG)/PC game.txt"
ln -sfn "$drive" "$WINEPREFIX/dosdevices/r:"
open_each_game drive-root 2 "R:\\"

# ---------------------------------------------------------------------------------------------
echo "== started where there is no files"
mkdir -p "$work/empty"
before=$(visible_windows | sort)
(cd "$work/empty" && exec "$wine" "$app_dir/varmelik-cheats.exe") >"$work/empty.log" 2>&1 &
pid=$!
new_window() { comm -13 <(echo "$before") <(visible_windows | sort) | head -n 1 | grep -q .; }
if wait_for 60 new_window; then
    message=$(comm -13 <(echo "$before") <(visible_windows | sort) | head -n 1)
    check_passed "no files: a message box appears (\"$(xdotool getwindowname "$message")\")"
    sleep 1  # drawn, for the screenshot
    import -window "$message" "$out/varmelik-cheats-wine-no-files.png" 2>/dev/null || true
    xdotool windowfocus --sync "$message" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    expect_exit "$pid" "no files" 1 "Enter on the message box"
else
    check_failed "no files: no message box within 60 s"
    cat "$work/empty.log"
    kill "$pid" 2>/dev/null || true
fi

# ---------------------------------------------------------------------------------------------
echo "== the installer $(basename "$setup")"
profile=$WINEPREFIX/drive_c/users/$(id -un)
install_dir=$profile/AppData/Local/Programs/$title
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$title.lnk"

status=0
timeout 120 "$wine" "$setup" /S >"$work/setup.log" 2>&1 || status=$?
"$wineserver" -w
if ((status == 0)) && [[ -f $install_dir/varmelik-cheats.exe ]]; then
    check_passed "installer: /S installs into %LOCALAPPDATA%\\Programs\\$title"
else
    check_failed "installer: /S ended with status $status; install folder: $(ls "$install_dir" 2>&1)"
fi
# Every file of the runnable folder, nothing more but the uninstaller.
if diff -r -x uninstall.exe "$app_dir" "$install_dir" >"$work/diff.log" 2>&1 &&
    [[ -f $install_dir/uninstall.exe ]]; then
    check_passed "installer: the install folder holds the runnable folder and the uninstaller"
else
    check_failed "installer: the install folder differs from the runnable folder"
    head -n 20 "$work/diff.log"
fi

# The shortcut names the installed program and its folder as the working folder. Its strings
# are UTF-16, each after a 16-bit length that strings shows as one more character before it.
exe_path=$(windows_path "$install_dir/varmelik-cheats.exe")
dir_path=$(windows_path "$install_dir")
lnk_strings=$(strings -a -el "$shortcut" 2>/dev/null || true)
has_line_ending() {
    local line
    while IFS= read -r line; do [[ ${line,,} == *"${1,,}" ]] && return 0; done <<<"$lnk_strings"
    return 1
}
if has_line_ending "$exe_path" && has_line_ending "$dir_path"; then
    check_passed "installer: the Start-menu shortcut starts $exe_path in $dir_path"
else
    check_failed "installer: the shortcut $shortcut does not name $exe_path in $dir_path"
    echo "$lnk_strings"
fi
# Opening the shortcut as Explorer would: the program finds the sample database only when the
# shortcut's working folder is applied.
"$wine" start /wait /unix "$shortcut" >"$work/shortcut.log" 2>&1 &
pid=$!
if wait_for 60 program_window; then
    check_passed "installer: the program starts from the shortcut with its database"
    close_program "$pid" "installed program"
else
    check_failed "installer: no window titled \"$title\" within 60 s of opening the shortcut"
    cat "$work/shortcut.log"
    kill "$pid" 2>/dev/null || true
fi
"$wineserver" -w

registry_value() {
    "$wine" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
missing=""
for name in DisplayName DisplayVersion Publisher DisplayIcon UninstallString \
    QuietUninstallString InstallLocation NoModify NoRepair; do
    [[ -n $(registry_value "$name") ]] || missing="$missing $name"
done
if [[ -z $missing && $(registry_value DisplayName) == "$title" &&
    $(registry_value QuietUninstallString) == *'uninstall.exe" /S' ]]; then
    check_passed "installer: the Apps & features entry is complete ($(registry_value DisplayVersion))"
else
    check_failed "installer: the uninstall entry lacks:${missing:- (wrong values)}"
    "$wine" reg query "$uninstall_key" 2>&1 | tr -d '\r'
fi

# uninstall NAME: the silent uninstaller, and its end. It copies itself to %TEMP% and returns
# at once, so its end is when no Wine process is left.
uninstall() {
    local status=0
    timeout 60 "$wine" "$install_dir/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || status=$?
    timeout 60 "$wineserver" -w || true
    ((status == 0)) || check_failed "$1: the uninstaller ended with status $status"
}
uninstall "uninstaller"
if [[ ! -e $install_dir && ! -e $shortcut ]]; then
    check_passed "uninstaller: the install folder and the shortcut are gone"
else
    check_failed "uninstaller: left $(find "$install_dir" "$shortcut" 2>/dev/null | head -n 5)"
fi
if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then
    check_failed "uninstaller: the registry key $uninstall_key is still there"
else
    check_passed "uninstaller: the registry key is gone"
fi

# A file the user added to the sample database outlives the uninstaller, and keeps its folders.
timeout 120 "$wine" "$setup" /S >"$work/setup.log" 2>&1 || true
"$wineserver" -w
note=$install_dir/files/PC\ \(RUS\)/notes.txt
if [[ -d $(dirname "$note") ]]; then
    echo "mine" >"$note"
    uninstall "uninstaller with a file of the user's"
    left=$(cd "$install_dir" 2>/dev/null && find . -type f)
    if [[ $left == "./files/PC (RUS)/notes.txt" ]]; then
        check_passed "uninstaller: removes only what was installed (a file of the user's stays)"
    else
        check_failed "uninstaller: with a file of the user's added, left: $left"
    fi
else
    check_failed "installer: the second install made no files/PC (RUS)"
fi

echo
if ((failed_checks)); then
    echo "FAIL: $failed_checks Windows program checks failed"
    exit 1
fi
echo "PASS: all Windows program checks"
