#!/usr/bin/env bash
# Builds the program for 64-bit Windows with MinGW-w64 and packs it:
#   scripts/windows-build.sh
# 1. varmelik-cheats.exe with the repository's CMake against Qt for Windows
#    (scripts/windows-qt.sh), in the build folder the Windows tests build in as well
#    (scripts/windows-gui-tests.sh), so the program is compiled once; and a runnable folder
#    build/windows/varmelik-cheats: the program, the DLLs and plugins it loads, Qt's translations
#    of its own texts, the sample database as files, the license texts.
# 2. build/windows/varmelik-cheats-VERSION-setup.exe (NSIS) and -windows.zip from that folder; the
#    zip adds the portable marker (settings beside the program) and the "extract first" notes.
# Environment: VARMELIK_WINDOWS_DIR, the output folder (default build/windows);
# VARMELIK_WINDOWS_BUILD, the build folder (default build inside the output folder: another
# output folder may share one); VARMELIK_QT_CACHE (see scripts/windows-qt.sh); to sign the program,
# the uninstaller and the installer, VARMELIK_SIGN_PKCS12 and VARMELIK_SIGN_PASSWORD_FILE, and
# VARMELIK_SIGN_TIMESTAMP_URL for a time server (see scripts/windows-sign.sh).
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
out=$(realpath -m "${VARMELIK_WINDOWS_DIR:-$repo/build/windows}")

"$repo/tools/install-packages" cmake ninja-build g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools nsis \
    qt6-translations-l10n icoutils
signing=""
if [[ -n ${VARMELIK_SIGN_PKCS12:-}${VARMELIK_SIGN_PASSWORD_FILE:-} ]]; then
    [[ -f ${VARMELIK_SIGN_PKCS12:-} && -f ${VARMELIK_SIGN_PASSWORD_FILE:-} ]] ||
        die "VARMELIK_SIGN_PKCS12 and VARMELIK_SIGN_PASSWORD_FILE must both name files"
    "$repo/tools/install-packages" osslsigncode
    signing=$repo/scripts/windows-sign.sh
fi

step "Qt for Windows"
qt_cache=$(qt_for_windows)
echo "$qt_cache"
step "GoogleTest for MinGW"
gtest_prefix=$(mingw_gtest)

# ---------------------------------------------------------------------------------------------
# The program

app_build=$(realpath -m "${VARMELIK_WINDOWS_BUILD:-$out/build}")
step "varmelik-cheats.exe ($app_build)"
configure_windows_build "$app_build" "$qt_cache" "$gtest_prefix"
cmake --build "$app_build" --parallel "$jobs" --target varmelik-cheats
# Wherever the project puts it.
exe=$(find "$app_build" -maxdepth 3 -type f -name varmelik-cheats.exe -not -path '*/CMakeFiles/*')
[[ $(wc -l <<<"$exe") -eq 1 && -f $exe ]] || die "no single varmelik-cheats.exe in $app_build"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$app_build/CMakeCache.txt")
[[ -n $version ]] || die "no project version in $app_build/CMakeCache.txt"

# ---------------------------------------------------------------------------------------------
# The runnable folder

app_dir=$out/varmelik-cheats
step "runnable folder $app_dir"
rm -rf "$app_dir"
mkdir -p "$app_dir/platforms" "$app_dir/styles" "$app_dir/translations"
cp "$exe" "$app_dir/"
cp "$qt_cache/plugins/platforms/qwindows.dll" "$app_dir/platforms/"
cp "$qt_cache/plugins/styles/qwindowsvistastyle.dll" "$app_dir/styles/"
# Qt's texts in each language the interface speaks (resources/translations/varmelik_LANG.ts).
for ts in "$repo"/resources/translations/varmelik_*.ts; do
    language=$(basename "$ts" .ts)
    language=${language#varmelik_}
    [[ -f $qt_cache/translations/qtbase_$language.qm ]] ||
        die "Qt has no translation for $language ($qt_cache/translations/qtbase_$language.qm)"
    cp "$qt_cache/translations/qtbase_$language.qm" "$app_dir/translations/"
done
# Plugins and Qt's translations are looked up beside the program, never in a Qt found elsewhere
# on the machine.
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$app_dir/qt.conf"

# A DLL of ours or of MinGW's, or nothing for one of Windows'.
find_dll() {
    local name=$1 found
    for found in "$qt_cache/bin/$name" "$("$triple-g++-posix" -print-file-name="$name")" \
        "/usr/$triple/lib/$name" "/usr/$triple/bin/$name"; do
        [[ -f $found ]] && { echo "$found"; return; }
    done
    return 0
}
# Every DLL the program and its plugins load, and theirs in turn, goes beside the program.
pending=("$app_dir/varmelik-cheats.exe" "$app_dir/platforms/qwindows.dll"
    "$app_dir/styles/qwindowsvistastyle.dll")
system_dlls=()
while ((${#pending[@]})); do
    binary=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r name; do
        [[ -e $app_dir/$name ]] && continue
        dll=$(find_dll "$name")
        if [[ -n $dll ]]; then
            cp "$dll" "$app_dir/$name"
            pending+=("$app_dir/$name")
        else
            system_dlls+=("$name")
        fi
    done < <(dll_imports "$binary")
done
echo "Copied: $(cd "$app_dir" && echo *.dll)"
echo "From Windows: $(printf '%s\n' "${system_dlls[@]}" | sort -fu | tr '\n' ' ')"
# Anything named like a MinGW or Qt library must have been found.
if printf '%s\n' "${system_dlls[@]}" | grep -iE '^(lib|qt)'; then
    die "the DLLs above were not found"
fi
find "$app_dir" -name '*.exe' -exec "$triple-strip" --strip-all {} +
find "$app_dir" -name '*.dll' -exec "$triple-strip" --strip-unneeded {} +
# Signed once stripped: stripping would drop the signature.
[[ -z $signing ]] || "$signing" "$app_dir/varmelik-cheats.exe"

cp -r "$repo/sample/files" "$app_dir/files"

licenses=$app_dir/licenses
mkdir -p "$licenses/Qt" "$licenses/MinGW-w64" "$licenses/zlib"
cp -r "$qt_cache/licenses/." "$licenses/Qt/"
# Linked into the program (scripts/windows-expat.sh, scripts/windows-archive-libs.sh): each
# cache's texts under the name its done file gives (varmelik-NAME-build.done).
IFS=';' read -ra linked <<<"$(mingw_libraries)"
for prefix in "${linked[@]}"; do
    name=$(basename "$prefix"/varmelik-*-build.done)
    name=${name#varmelik-}
    name=${name%-build.done}
    mkdir -p "$licenses/$name"
    for text in "$prefix"/licenses/*; do cp "$text" "$licenses/$name/$(basename "$text").txt"; done
done
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$licenses/zlib/copyright.txt"
cp /usr/share/doc/qt6-translations-l10n/copyright "$licenses/Qt/qttranslations-copyright.txt"
# libgcc and libstdc++ (GPL 3 with the GCC Runtime Library Exception, quoted in the first file),
# winpthreads (in the second).
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$licenses/MinGW-w64/GCC-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$licenses/MinGW-w64/mingw-w64-copyright.txt"
cp /usr/share/common-licenses/GPL-3 "$licenses/MinGW-w64/GPL-3.0.txt"
echo "$(du -sk "$app_dir" | cut -f1) KiB in $(find "$app_dir" -type f | wc -l) files"

# ---------------------------------------------------------------------------------------------
# Installer and portable zip

package=varmelik-cheats-$version
step "$package-setup.exe and $package-windows.zip"
nsis=$out/nsis
rm -rf "$nsis"
mkdir -p "$nsis"
# NSIS strings: $ doubled, a double quote escaped; backslashes in a path of the install folder.
nsis_escape() {
    local text=${1//\$/\$\$}
    printf '%s' "${text//\"/\$\\\"}"
}
nsis_path() {
    local rel=${1#"$app_dir"}
    rel=${rel#/}
    nsis_escape "${rel//\//\\}"
}
# The program's files, written over whatever is there; the sample database's files, each through
# DatabaseFile, which keeps one the user changed.
{
    printf '\xef\xbb\xbf'  # UTF-8, whatever the build machine's locale
    while IFS= read -r -d '' dir; do
        [[ $dir == "$app_dir" ]] && echo "SetOutPath \"\$INSTDIR\"" ||
            echo "SetOutPath \"\$INSTDIR\\$(nsis_path "$dir")\""
        find "$dir" -mindepth 1 -maxdepth 1 -type f -print0 | sort -z |
            while IFS= read -r -d '' file; do echo "File \"$(nsis_escape "$file")\""; done
    done < <(find "$app_dir" -path "$app_dir/files" -prune -o -type d -print0 | sort -z)
} >"$nsis/program.nsh"
{
    printf '\xef\xbb\xbf'
    while IFS= read -r -d '' dir; do
        echo "CreateDirectory \"\$INSTDIR\\$(nsis_path "$dir")\""
        find "$dir" -mindepth 1 -maxdepth 1 -type f -print0 | sort -z |
            while IFS= read -r -d '' file; do
                echo "!insertmacro DatabaseFile \"$(nsis_path "$file")\" \"$(nsis_escape "$file")\""
            done
    done < <(find "$app_dir/files" -type d -print0 | sort -z)
} >"$nsis/database.nsh"
{
    printf '\xef\xbb\xbf'
    find "$app_dir" -path "$app_dir/files" -prune -o -type f -print0 | sort -z |
        while IFS= read -r -d '' file; do echo "Delete \"\$INSTDIR\\$(nsis_path "$file")\""; done
    # Deepest folders first, each only if it is empty.
    find "$app_dir" -mindepth 1 -type d -print0 | sort -rz | while IFS= read -r -d '' dir; do
        echo "RMDir \"\$INSTDIR\\$(nsis_path "$dir")\""
    done
} >"$nsis/uninstall.nsh"
setup=$out/$package-setup.exe
# The installer's own version resource takes exactly four numbers.
IFS=. read -r v1 v2 v3 v4 _ <<<"$version"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DOUT_FILE="$setup" \
    -DVERSION4="${v1:-0}.${v2:-0}.${v3:-0}.${v4:-0}" \
    -DPROGRAM_LIST="$nsis/program.nsh" -DDATABASE_LIST="$nsis/database.nsh" \
    -DUNINSTALL_LIST="$nsis/uninstall.nsh" -DSIZE_KB="$(du -sk "$app_dir" | cut -f1)" \
    -DICON="$app_build/varmelik.ico" ${signing:+-DSIGN_COMMAND="$signing"} \
    "$repo/packaging/windows/varmelik-cheats.nsi"

zip_file=$out/$package-windows.zip
rm -f "$zip_file"
# One folder inside, named after the release. CMake's zip flags its names as UTF-8, which
# Windows' own zip support reads; Info-ZIP's does not, and Russian names came out garbled.
# The marker keeps the settings beside the program, so the folder carries them; the notes say to
# extract it first (started inside the zip, the program misses its DLLs).
(cd "$out" && rm -rf "$package" && cp -r varmelik-cheats "$package" &&
    cp "$repo/packaging/windows/portable/"*.txt "$package/" &&
    cmake -E tar cf "$zip_file" --format=zip "$package" && rm -rf "$package")

step "Windows build done"
printf '%-40s %8s KiB\n' "$app_dir" "$(du -sk "$app_dir" | cut -f1)" \
    "$setup" "$(($(stat -c %s "$setup") / 1024))" \
    "$zip_file" "$(($(stat -c %s "$zip_file") / 1024))"
