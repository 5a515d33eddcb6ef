#!/usr/bin/env bash
# Runs what scripts/windows-build.sh made under Wine on a virtual X server and checks it from
# outside, as a user would see it:
#   scripts/windows-program-tests.sh
# 0. The program's manifest, read out of the built varmelik-cheats.exe, holds every setting, and
#    Qt's translations are in the runnable folder where its qt.conf points; Qt Print Support is
#    there, on Windows' spooler. The program and the installer carry the icon at each of its
#    sizes.
# 1. The runnable folder: the window "Varmelik Cheats" appears and is drawn (a screenshot, kept
#    in build/windows, is not blank); Alt+F4 ends the program with status 0. Under a window
#    manager (openbox), kept "Always on top" it opens above the others (_NET_WM_STATE_ABOVE, as
#    Wine shows the topmost band), and Alt+V, T takes it out and puts it back. The zip, extracted,
#    keeps its settings beside the program.
# 2. A database named in Cyrillic, with a star and in CJK, given as the folder: each game opens,
#    and the first one's section stays readable once selected (scripts/row-contrast.py). A
#    database past 260 characters held as "Files", with a trailing dot and blank and device
#    names, and one at a drive's root ("R:\"): each game opens without a box.
# 3. Started where there is no "files": a message box, and status 1 once it is closed.
# 4. The installer, silent: it refuses Windows 8.1 (as Wine reports it when told to) and a running
#    program, changing nothing; the program is where the Start-menu shortcut says and starts from
#    it; folders, drives, .zip and .7z files offer "Open in Varmelik Cheats"; the uninstall entry
#    is complete; an update and the uninstaller keep a sample file the user changed and one they
#    added, and leave nothing else of ours; an install by the earlier installer is taken over the
#    same way; /D= and /DesktopShortcut. Its pages speak English or Russian by the locale.
# 5. Signatures: the build is unsigned without a certificate; packed again with a throwaway one,
#    the program, the installer and the uninstaller it writes verify.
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
    icoutils osslsigncode openssl cmake openbox x11-utils

setup=$(find "$out" -maxdepth 1 -name 'varmelik-cheats-*-setup.exe' | sort | tail -n 1)
[[ -f $app_dir/varmelik-cheats.exe && -n $setup ]] ||
    die "no Windows build in $out; run scripts/windows-build.sh first"

# An ended child not yet waited for is a zombie, which kill -0 still finds.
not_alive() { ! ps -o stat= -p "$1" 2>/dev/null | grep -qv '^Z'; }

work=$(mktemp -d "${TMPDIR:-/tmp}/varmelik-wine.XXXXXX")
on_exit "rm -rf '$work'"
start_xvfb 1280x1024

# A prefix made afresh: nothing of Qt or MinGW on its PATH, no earlier install, no stale keys.
# Russian Windows would use code page 1251 where Wine takes 1252 from C.UTF-8.
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
fresh_wine_prefix "$out/wine-prefix"
# Wine 8 reports Windows 7 unless told otherwise; the installer refuses anything before Windows 10
# version 1809 (Wine's "win10" is build 18362).
"$wine" reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
# Wine links the prefix's desktop to the one in its home; the installer's desktop shortcut stays
# in the prefix.
desktop=$WINEPREFIX/drive_c/users/$(id -un)/Desktop
if [[ -L $desktop ]]; then rm "$desktop" && mkdir "$desktop"; fi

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
# Each setting in its namespace, as tests/windows_resources_test.cpp reads them.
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

# Printing: Qt Print Support, which in Qt 6 holds the Windows printers itself (there is no print
# support plugin to ship), and Windows' spooler and print dialog beneath it.
print_imports=$(dll_imports "$app_dir/Qt6PrintSupport.dll" 2>/dev/null || true)
if dll_imports "$app_dir/varmelik-cheats.exe" | grep -qx 'Qt6PrintSupport.dll' &&
    [[ -f $app_dir/Qt6PrintSupport.dll ]] && grep -qix 'WINSPOOL.DRV' <<<"$print_imports" &&
    grep -qix 'comdlg32.dll' <<<"$print_imports"; then
    check_passed "printing: Qt6PrintSupport.dll beside the program, on Windows' spooler and dialogs"
else
    check_failed "printing: Qt6PrintSupport.dll missing, or not on WINSPOOL.DRV and comdlg32.dll"
fi

# icon_sizes FILE: the sizes of the icon Explorer shows for FILE (its first icon group).
icon_sizes() {
    local group
    group=$(wrestool -l -t 14 "$1" 2>/dev/null | sed -n "s/.*--name=\([^ ]*\).*/\1/p" | tr -d "'" |
        head -n 1)
    [[ -n $group ]] || return 0
    wrestool -x -t 14 -n "$group" "$1" 2>/dev/null >"$work/icon.ico"
    icotool -l "$work/icon.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\).*/\1/p' |
        sort -nu | tr '\n' ' ' | sed 's/ $//'
}
icon_set=$(drawn_icon_sizes ico)
for file in "$app_dir/varmelik-cheats.exe" "$setup"; do
    sizes=$(icon_sizes "$file")
    if [[ $sizes == "$icon_set" ]]; then
        check_passed "icon of $(basename "$file"): $sizes px"
    else
        check_failed "icon of $(basename "$file"): ${sizes:-none}, not $icon_set px"
    fi
done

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

echo "== always on top, under a window manager"
# "Поверх всех окон" through the window's topmost band (SetWindowPos), which Wine hands the window
# manager as _NET_WM_STATE_ABOVE. Kept in the settings of the profile, removed after.
top_settings="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Varmelik/$title.ini"
mkdir -p "$(dirname "$top_settings")"
printf '[view]\nstaysOnTop=true\n' >"$top_settings"
openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
above() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
not_above() { ! above "$1"; }
if wait_for 20 managing; then
    (cd "$app_dir" && exec "$wine" varmelik-cheats.exe) >"$work/top.log" 2>&1 &
    pid=$!
    if wait_for 60 program_window; then
        window=$(visible_windows "^$title\$" | head -n 1)
        if wait_for 20 above "$window"; then
            check_passed "always on top: kept on, the window opens above the others"
        else
            check_failed "always on top: kept on, yet the window is not above ($(xprop -id "$window" _NET_WM_STATE))"
        fi
        # View, Always on top: off, then on again.
        for expected in not_above above; do
            xdotool windowfocus --sync "$window" 2>/dev/null || true
            xdotool key --clearmodifiers alt+v
            sleep 0.5
            xdotool key t
            if wait_for 10 "$expected" "$window"; then
                check_passed "always on top: Alt+V, T leaves it ${expected/_/ }"
            else
                check_failed "always on top: Alt+V, T did not leave it ${expected/_/ }"
            fi
        done
        close_program "$pid" "always on top"
    else
        check_failed "always on top: no window titled \"$title\" within 60 s"
        kill "$pid" 2>/dev/null || true
    fi
else
    check_failed "always on top: openbox did not start managing the screen"
fi
kill "$openbox_pid" 2>/dev/null || true
wait "$openbox_pid" 2>/dev/null || true
rm -f "$top_settings"

echo "== the portable zip"
# Extracted as Explorer's "Extract All" would, and started there: the settings go beside the
# program, none to the profile.
zip_file=$(find "$out" -maxdepth 1 -name 'varmelik-cheats-*-windows.zip' | sort | tail -n 1)
profile_settings="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Varmelik/$title.ini"
mkdir -p "$work/stick"
(cd "$work/stick" && cmake -E tar xf "$zip_file")
portable=$(find "$work/stick" -mindepth 1 -maxdepth 1 -type d | head -n 1)
if [[ -f $portable/varmelik-cheats.exe && -f $portable/portable.txt &&
    -f $portable/Прочтите.txt && -f "$portable/Read me.txt" ]]; then
    check_passed "zip: one folder with the program, the portable marker and the notes to extract first"
else
    check_failed "zip: $(find "$portable" -maxdepth 1 | head -n 8 | tr '\n' ' ')"
fi
rm -f "$profile_settings"
(cd "$portable" && exec "$wine" varmelik-cheats.exe) >"$work/portable.log" 2>&1 &
pid=$!
if wait_for 60 program_window; then
    close_program "$pid" "portable"
    if grep -q '^\[mainWindow\]' "$portable/varmelik-cheats.ini" 2>/dev/null &&
        [[ ! -e $profile_settings ]]; then
        check_passed "zip: the settings are kept in varmelik-cheats.ini beside the program"
    else
        check_failed "zip: no settings beside the program ($(find "$portable" -maxdepth 1 -name '*.ini' | tr '\n' ' '))," \
            "or some in the profile ($(ls "$(dirname "$profile_settings")" 2>&1))"
    fi
else
    check_failed "zip: no window titled \"$title\" within 60 s"
    cat "$work/portable.log"
    kill "$pid" 2>/dev/null || true
fi

# ---------------------------------------------------------------------------------------------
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
setup_log=$("$wine" winepath -u "$("$wine" cmd /c echo %TEMP% | tr -d '\r')" 2>/dev/null |
    tr -d '\r')/varmelik-cheats-setup.log
# setup_logged TEXT: whether the installer's log (UTF-16) holds TEXT.
setup_logged() { iconv -f UTF-16 -t UTF-8 "$setup_log" 2>/dev/null | grep -q "$1"; }
record_key='HKCU\Software\Varmelik\Varmelik Cheats\Installed database files'
folder_verb='HKCU\Software\Classes\Directory\shell\VarmelikCheats'
drive_verb='HKCU\Software\Classes\Drive\shell\VarmelikCheats'
# The verb on archives, offered beside whatever opens them; the prefix had no key for either type.
file_types='HKCU\Software\Classes\SystemFileAssociations'
archive_types=("$file_types\\.zip" "$file_types\\.7z")
archive_verbs=("${archive_types[0]}\\shell\\VarmelikCheats"
    "${archive_types[1]}\\shell\\VarmelikCheats")
sample_count=$(find "$app_dir/files" -type f | wc -l)
# Two sample files: one the user changes, one left alone.
changed_rel=$(cd "$app_dir" && find files -type f | sort | head -n 1)
kept_rel=$(cd "$app_dir" && find files -type f | sort | tail -n 1)
added_rel="$(dirname "$changed_rel")/my codes.txt"

# run_setup ARGUMENTS...: the installer, waited for; prints its exit status.
run_setup() {
    local status=0
    timeout 120 "$wine" "$setup" "$@" >>"$work/setup.log" 2>&1 || status=$?
    "$wineserver" -w
    echo "$status"
}
# registry_default KEY: the default value of KEY.
registry_default() {
    "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'
}
registry_value() {
    "$wine" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
recorded_files() { "$wine" reg query "$record_key" 2>/dev/null | grep -c 'REG_SZ' || true; }
# A listing of the install folder with sizes and times: what "nothing changed" compares.
install_listing() { find "$install_dir" -printf '%P %s %T@\n' 2>/dev/null | sort; }

# Windows before 10 version 1809, as Wine reports one when told to for the installer alone.
setup_defaults="HKCU\\Software\\Wine\\AppDefaults\\$(basename "$setup")"
"$wine" reg add "$setup_defaults" /v Version /d win81 /f >/dev/null 2>&1
status=$(run_setup /S)
"$wine" reg delete "$setup_defaults" /f >/dev/null 2>&1
if ((status == 4)) && [[ ! -e $install_dir ]] &&
    setup_logged 'Windows is older than 10 version 1809'; then
    check_passed "installer: on Windows 8.1 it installs nothing, ends with status 4 and says why in the log"
else
    check_failed "installer: on Windows 8.1 it ended with status $status; install folder: $(find "$install_dir" -maxdepth 1 2>&1 | head -n 3)"
fi
rm -f "$setup_log"

status=$(run_setup /S)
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
if (($(recorded_files) == sample_count)); then
    check_passed "installer: the size and time of each of the $sample_count sample files are recorded"
else
    check_failed "installer: $(recorded_files) of $sample_count sample files recorded"
fi

exe_path=$(windows_path "$install_dir/varmelik-cheats.exe")
dir_path=$(windows_path "$install_dir")
# Explorer's "Open in" on folders and drives: the program, given the folder ("%V").
if [[ $(registry_default "$folder_verb") == "Open in $title" &&
    $(registry_default "$folder_verb\\command") == "\"$exe_path\" \"%V\"" &&
    $(registry_default "$drive_verb") == "Open in $title" &&
    $(registry_default "$drive_verb\\command") == "\"$exe_path\" %V" ]]; then
    check_passed "installer: folders and drives offer \"Open in $title\", starting $exe_path"
else
    check_failed "installer: the folder verb is \"$(registry_default "$folder_verb")\":" \
        "$(registry_default "$folder_verb\\command"); the drive's: $(registry_default "$drive_verb\\command")"
fi
# And on .zip and .7z files: the program, given the file ("%1", quoted).
wrong_verbs=""
for verb in "${archive_verbs[@]}"; do
    [[ $(registry_default "$verb") == "Open in $title" &&
        $(registry_default "$verb\\command") == "\"$exe_path\" \"%1\"" ]] ||
        wrong_verbs="$wrong_verbs $verb: \"$(registry_default "$verb\\command")\""
done
if [[ -z $wrong_verbs ]]; then
    check_passed "installer: .zip and .7z files offer \"Open in $title\", starting $exe_path"
else
    check_failed "installer: the archive verbs are wrong:$wrong_verbs"
fi

# The shortcut names the installed program and its folder as the working folder. Its strings
# are UTF-16, each after a 16-bit length that strings shows as one more character before it.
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
if [[ ! -e "$profile/Desktop/$title.lnk" ]]; then
    check_passed "installer: no desktop shortcut unless asked for"
else
    check_failed "installer: a desktop shortcut was made unasked"
fi
# Opening the shortcut as Explorer would: the program finds the sample database only when the
# shortcut's working folder is applied.
"$wine" start /wait /unix "$shortcut" >"$work/shortcut.log" 2>&1 &
pid=$!
if wait_for 60 program_window; then
    check_passed "installer: the program starts from the shortcut with its database"
    # With the program open, a silent install changes nothing and says why.
    before=$(install_listing)
    rm -f "$setup_log"
    timeout 120 "$wine" "$setup" /S >>"$work/setup.log" 2>&1 && status=0 || status=$?
    if ((status == 3)) && [[ $(install_listing) == "$before" ]] &&
        setup_logged 'is running; nothing was changed'; then
        check_passed "installer: finds the program open, changes nothing, ends with status 3 and logs it"
    else
        check_failed "installer: with the program open it ended with status $status," \
            "the folder $([[ $(install_listing) == "$before" ]] && echo unchanged || echo changed)"
    fi
    close_program "$pid" "installed program"
else
    check_failed "installer: no window titled \"$title\" within 60 s of opening the shortcut"
    cat "$work/shortcut.log"
    kill "$pid" 2>/dev/null || true
fi
"$wineserver" -w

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
# change_database: the user changes one sample file and adds one of their own.
change_database() {
    {
        printf 'MY OWN CODE\r\n' >>"$install_dir/$changed_rel"
        printf 'MY CODES\r\n' >"$install_dir/$added_rel"
        cp "$install_dir/$changed_rel" "$work/changed"
    } 2>/dev/null || check_failed "the install folder has no $(dirname "$changed_rel")"
}
# expect_database_kept NAME: the changed and the added file are as the user left them, and the
# sample file left alone is there.
expect_database_kept() {
    if cmp -s "$install_dir/$changed_rel" "$work/changed" &&
        [[ $(cat "$install_dir/$added_rel" 2>/dev/null) == $'MY CODES\r' &&
        -f $install_dir/$kept_rel ]]; then
        check_passed "$1: the changed and the added database file are kept, the rest installed"
    else
        check_failed "$1: the user's files were not kept ($changed_rel, $added_rel)"
    fi
}
# expect_only_users_files NAME: after the uninstaller, only the user's two files, in their
# folders; no shortcut, no folder or archive verb (nor the archive types' keys made for it), no
# record, no uninstall entry.
expect_only_users_files() {
    local left
    left=$(cd "$install_dir" 2>/dev/null && find . -type f | sort)
    if [[ $left == "$(printf './%s\n' "$changed_rel" "$added_rel" | sort)" && ! -e $shortcut ]]; then
        check_passed "$1: removes what was installed and keeps the user's changed and added file"
    else
        check_failed "$1: left $(head -n 5 <<<"$left")"
    fi
    local key leftover=""
    for key in "$uninstall_key" "$record_key" "$folder_verb" "$drive_verb" \
        "${archive_types[@]}"; do
        "$wine" reg query "$key" >/dev/null 2>&1 && leftover="$leftover $key"
    done
    if [[ -z $leftover ]]; then
        check_passed "$1: the uninstall entry, the records and the folder and archive verbs are gone"
    else
        check_failed "$1: the registry still holds$leftover"
    fi
}

# An update over an install the user changed.
change_database
status=$(run_setup /S)
if ((status == 0)); then check_passed "installer: a second /S updates the install"; else
    check_failed "installer: the second /S ended with status $status"; fi
expect_database_kept "update"
if (($(recorded_files) == sample_count - 1)); then
    check_passed "update: the changed sample file is no longer recorded as installed"
else
    check_failed "update: $(recorded_files) sample files recorded, not $((sample_count - 1))"
fi
uninstall "uninstaller"
expect_only_users_files "uninstaller"
rm -rf "$install_dir"

# An install by the earlier installer, which recorded nothing and whose uninstaller removed every
# sample file: taken over without running that uninstaller; what differs from the sample is kept.
cp -r "$app_dir" "$install_dir"
printf 'an uninstaller that must not run' >"$install_dir/uninstall.exe"
"$wine" reg add "$uninstall_key" /v InstallLocation /d "$dir_path" /f >/dev/null 2>&1
"$wine" reg add "$uninstall_key" /v DisplayVersion /d 45.3 /f >/dev/null 2>&1
change_database
status=$(run_setup /S)
if ((status == 0)) && (($(stat -c %s "$install_dir/uninstall.exe") > 4096)); then
    check_passed "installer: takes over the earlier install and writes its own uninstaller"
else
    check_failed "installer: over the earlier install it ended with status $status"
fi
expect_database_kept "takeover"
uninstall "uninstaller after the takeover"
expect_only_users_files "uninstaller after the takeover"
rm -rf "$install_dir"

# /D= chooses the folder of a first install, /DesktopShortcut the desktop shortcut. (/D= takes no
# quotes, and Wine quotes an argument holding a blank: the name has none.)
chosen="$work/chosen/Мои-игры"
mkdir -p "$(dirname "$chosen")"
status=$(run_setup /S /DesktopShortcut "/D=$(windows_path "$chosen")")
if ((status == 0)) && [[ -f $chosen/varmelik-cheats.exe && -f "$profile/Desktop/$title.lnk" ]]; then
    check_passed "installer: /D= installs into the folder given, /DesktopShortcut adds the desktop shortcut"
else
    check_failed "installer: with /D= and /DesktopShortcut it ended with status $status;" \
        "$(find "$chosen" "$profile/Desktop/" -maxdepth 1 2>&1 | head -n 5)"
fi
install_dir=$chosen
uninstall "uninstaller of the chosen folder"
if [[ ! -e $chosen && ! -e "$profile/Desktop/$title.lnk" ]]; then
    check_passed "uninstaller: removes the chosen folder and the desktop shortcut"
else
    check_failed "uninstaller: left $(find "$chosen" "$profile/Desktop" 2>/dev/null | head -n 5)"
fi

# ---------------------------------------------------------------------------------------------
echo "== the installer's language"
# The pages speak the system's language, unasked: English under an English locale, Russian under a
# Russian one (Wine takes the user's language from the Unix locale). Screenshots:
# $out/varmelik-cheats-setup-LOCALE.png.
for case in "C.UTF-8|Varmelik Cheats Setup" "ru_RU.UTF-8|Установка Varmelik Cheats"; do
    locale=${case%%|*}
    caption=${case#*|}
    LC_ALL=$locale "$wine" "$setup" >"$work/setup-$locale.log" 2>&1 &
    pid=$!
    # xdotool's search reads the title in Latin-1, so the title's own words are compared (NSIS may
    # end it with a blank).
    setup_window() {
        local candidate
        for candidate in $(visible_windows "Varmelik Cheats"); do
            [[ $(xdotool getwindowname "$candidate" 2>/dev/null) =~ ^$caption\ *$ ]] &&
                echo "$candidate" && return 0
        done
        return 1
    }
    if wait_for 60 setup_window >/dev/null; then
        check_passed "installer's language: under $locale its window is \"$caption\""
        window=$(setup_window)
        sleep 1
        import -window "$window" "$out/varmelik-cheats-setup-$locale.png" 2>/dev/null || true
    else
        check_failed "installer's language: no window \"$caption\" under $locale within 60 s;" \
            "windows: $(visible_windows | while read -r w; do xdotool getwindowname "$w"; done |
                tr '\n' ';')"
    fi
    kill "$pid" 2>/dev/null || true
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
done

# ---------------------------------------------------------------------------------------------
echo "== signatures"
# The build as made here is unsigned; given a certificate, a throwaway one made here, the program,
# the installer and the uninstaller it writes are signed.
unsigned=""
for file in "$app_dir/varmelik-cheats.exe" "$setup"; do
    osslsigncode verify -in "$file" >/dev/null 2>&1 && unsigned="$unsigned $(basename "$file")"
done
if [[ -z $unsigned ]]; then
    check_passed "signatures: without a certificate nothing is signed"
else
    check_failed "signatures: signed without a certificate:$unsigned"
fi
certificate=$work/certificate
mkdir -p "$certificate"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=$title test signing" \
    -addext extendedKeyUsage=codeSigning -keyout "$certificate/key.pem" \
    -out "$certificate/certificate.pem" 2>/dev/null
openssl rand -base64 24 >"$certificate/password"
openssl pkcs12 -export -inkey "$certificate/key.pem" -in "$certificate/certificate.pem" \
    -passout "file:$certificate/password" -out "$certificate/signing.p12"
# The same build folder: only the packing is done again.
if VARMELIK_WINDOWS_DIR=$work/signed VARMELIK_WINDOWS_BUILD=$out/build \
    VARMELIK_SIGN_PKCS12=$certificate/signing.p12 \
    VARMELIK_SIGN_PASSWORD_FILE=$certificate/password \
    "$repo/scripts/windows-build.sh" >"$work/signed-build.log" 2>&1; then
    signed_setup=$(find "$work/signed" -maxdepth 1 -name 'varmelik-cheats-*-setup.exe' | head -n 1)
    signed_dir=$work/signed-install
    timeout 120 "$wine" "$signed_setup" /S "/D=$(windows_path "$signed_dir")" \
        >"$work/signed-setup.log" 2>&1 || true
    "$wineserver" -w
    unverified=""
    for file in "$work/signed/varmelik-cheats/varmelik-cheats.exe" "$signed_setup" \
        "$signed_dir/uninstall.exe"; do
        osslsigncode verify -in "$file" -CAfile "$certificate/certificate.pem" \
            >"$work/verify.log" 2>&1 || unverified="$unverified $(basename "$file")"
    done
    if [[ -z $unverified ]]; then
        check_passed "signatures: the program, the installer and its uninstaller verify"
    else
        check_failed "signatures: not verified:$unverified"
        tail -n 5 "$work/verify.log"
    fi
    install_dir=$signed_dir
    uninstall "signed uninstaller"
else
    check_failed "signatures: the signed build failed"
    tail -n 20 "$work/signed-build.log"
fi

echo
if ((failed_checks)); then
    echo "FAIL: $failed_checks Windows program checks failed"
    exit 1
fi
echo "PASS: all Windows program checks"
