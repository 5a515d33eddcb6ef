#!/usr/bin/env bash
# Builds the program for 64-bit Windows with MinGW-w64 and packs it:
#   scripts/windows-build.sh
# 1. Qt for Windows: qtbase from Debian's source package (the version of the host tools in
#    qt6-base-dev, which the cross build uses for moc, rcc and uic), built once into a cache
#    outside the checkout and reused by later runs.
# 2. varmelik-cheats.exe with the repository's CMake, and a runnable folder
#    build/windows/varmelik-cheats: the program, the DLLs and plugins it loads, Qt's translations
#    of its own texts, the sample database as files, the license texts.
# 3. build/windows/varmelik-cheats-VERSION-setup.exe (NSIS) and -windows.zip from that folder.
# Environment: VARMELIK_QT_CACHE, the Qt install to use or make (default
# /var/cache/varmelik/qt-QTVERSION-mingw-HASH, HASH naming the Qt build's options);
# VARMELIK_WINDOWS_DIR, the output folder (default build/windows).
# The Qt build takes about half an hour on two idle cores, 45 minutes beside CI's tests (4,000
# processor-seconds); run the script with nice beside other work.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${VARMELIK_WINDOWS_DIR:-$repo/build/windows}")
toolchain=$repo/cmake/mingw-w64.cmake
triple=x86_64-w64-mingw32
jobs=$(nproc 2>/dev/null || echo 2)
host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake

step() { printf '\n== %s\n' "$*"; }
# Sets processor to the processor seconds of the commands this script has waited for so far.
# times runs in this shell, not a subshell: a subshell's count starts at 0.
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
count_processor() {
    times >"$times_file"
    processor=$(awk -f "$repo/scripts/processor-seconds.awk" "$times_file")
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# qt6-translations-l10n: Qt's own texts in other languages, the same files on every system.
"$repo/tools/install-packages" cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools nsis \
    qt6-translations-l10n

# Makes apt-get source work: a deb-src entry for the archive, suite and key of the first
# binary entry the system has (apt refuses one source with two different keys).
add_deb_src() {
    local as_root="" list=/etc/apt/sources.list.d/varmelik-deb-src
    [[ $(id -u) -eq 0 ]] || as_root=sudo
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        # The first stanza, its Types made deb-src.
        awk 'NF == 0 { exit } /^Types:/ { print "Types: deb-src"; next } { print }' \
            /etc/apt/sources.list.d/debian.sources | $as_root tee "$list.sources" >/dev/null
        echo "Added $list.sources:"
        cat "$list.sources"
    else
        grep -m 1 '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            $as_root tee "$list.list" >/dev/null
        echo "Added $list.list: $(cat "$list.list")"
    fi
    $as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
}

# ---------------------------------------------------------------------------------------------
# Qt for Windows

# The target Qt must be the host tools' version: Debian's source of the installed qt6-base-dev.
qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=$(dpkg-query -W -f='${source:Upstream-Version}' qt6-base-dev)
qt_version=${qt_version%%+*}

# Only what the program and its Windows tests use: Widgets, Test and Concurrent; the Windows and
# offscreen platforms, the Windows styles. PNG is read by QtGui itself, so no image format
# plugin is needed. Bundled third-party code throughout, so no MinGW library but the compiler's
# runtime is needed.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DVARMELIK_MINGW_STATIC_RUNTIME=OFF
    -DBUILD_WITH_PCH=OFF
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_concurrent=ON
    -DFEATURE_testlib=ON
    -DFEATURE_widgets=ON
    -DINPUT_opengl=no
    -DFEATURE_opengl=OFF
    # Without OpenGL the Windows platform plugin compiles only without dynamic GL as well.
    -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF
    # Needs packaging/windows/qtbase-directwrite-without-direct2d.patch to link the Windows
    # platform plugin.
    -DFEATURE_direct2d=OFF
    # Debian's source leaves out Wacom's wintab.h, which tablet input on Windows needs.
    -DFEATURE_tabletevent=OFF
    # The offscreen platform (Qt Test without a display) is built only with FreeType.
    -DFEATURE_freetype=ON
    -DFEATURE_system_freetype=OFF
    -DFEATURE_fontconfig=OFF
    -DFEATURE_harfbuzz=ON
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_png=ON
    -DFEATURE_system_png=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_ico=OFF
)
# Fixes to Debian's source for this configuration, applied in name order.
qt_patches=("$repo"/packaging/windows/qtbase-*.patch)
compiler_version=$("$triple-g++-posix" -dumpfullversion 2>/dev/null || "$triple-g++-posix" -dumpversion)
options_hash=$({
    printf '%s\n' "$qt_package_version" "gcc $compiler_version" "${qt_options[@]}"
    cat "${qt_patches[@]}"
} | sha256sum | cut -c1-10)
qt_cache=$(realpath -m "${VARMELIK_QT_CACHE:-/var/cache/varmelik/qt-$qt_version-mingw-$options_hash}")
# Written last, so an interrupted build is never taken for a finished one.
qt_done=$qt_cache/varmelik-qt-build.done

if [[ -f $qt_done ]]; then
    step "Qt $qt_version for Windows: $qt_cache (built before)"
else
    step "Qt $qt_version for Windows: building into $qt_cache"
    qt_start=$(date +%s)
    count_processor
    qt_processor_start=$processor
    work=$qt_cache.work
    mkdir -p "$work"

    # Debian's source with Debian's patches applied, fetched through a deb-src entry made from
    # the archive the system already uses.
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    if [[ -z $src || ! -f $src/CMakeLists.txt ]]; then
        if ! apt-get source --print-uris --only-source "qt6-base=$qt_package_version" \
            >/dev/null 2>&1; then
            add_deb_src
        fi
        rm -rf "$work"/qt6-base*
        (cd "$work" && apt-get source --only-source "qt6-base=$qt_package_version")
        src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
        [[ -n $src ]] || fail "apt-get source qt6-base made no source folder"
    fi
    if [[ ! -f $src/.varmelik-patched ]]; then
        for qt_patch in "${qt_patches[@]}"; do
            echo "Applying $(basename "$qt_patch")"
            patch -d "$src" -p1 --forward <"$qt_patch"
        done
        touch "$src/.varmelik-patched"
    fi

    qt_build=$work/build
    cmake -S "$src" -B "$qt_build" -G Ninja --toolchain "$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$qt_cache" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        "${qt_options[@]}"
    cmake --build "$qt_build" --parallel "$jobs"
    cmake --install "$qt_build"
    # The texts of Qt's licenses and of the bundled code in these modules go with the binaries;
    # the source is not kept.
    mkdir -p "$qt_cache/licenses/3rdparty"
    cp "$src"/LICENSES/* "$qt_cache/licenses/"
    rm -f "$qt_cache/licenses/LicenseRef-Qt-Commercial.txt"
    for name in blake2 double-conversion easing freetype harfbuzz-ng icc libpng md4c pcre2 \
        pixman rfc6234 sha3 tinycbor zlib; do
        mkdir -p "$qt_cache/licenses/3rdparty/$name"
        find "$src/src/3rdparty/$name" -maxdepth 2 -type f \( -iname '*licen[cs]e*' -o \
            -iname 'copying*' -o -name FTL.TXT \) -exec cp {} "$qt_cache/licenses/3rdparty/$name/" \;
    done
    printf '%s\n' "qt6-base $qt_package_version" "gcc $compiler_version" "${qt_options[@]}" \
        >"$qt_done"
    rm -rf "$work"
    count_processor
    echo "Qt built in $(($(date +%s) - qt_start)) s, processor $((processor - qt_processor_start)) s"
fi

# Qt's translations of its own texts (buttons, context menus, the file dialog) go where a Qt
# install keeps them, so the Windows tests find them as the program does; from Debian's package
# of the same version, as they are the same on every system. Done on every run, as the Qt build
# above may be older than this step.
qt_translations=/usr/share/qt6/translations
[[ -f $qt_translations/qtbase_ru.qm ]] || fail "no Qt translations in $qt_translations"
mkdir -p "$qt_cache/translations"
cp "$qt_translations"/qtbase_*.qm "$qt_cache/translations/"

# ---------------------------------------------------------------------------------------------
# The program

app_build=$out/build
step "varmelik-cheats.exe ($app_build)"
# The shared MinGW runtime, as Qt's DLLs use it: one copy of libstdc++ in the process.
cmake -S "$repo" -B "$app_build" -G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DVARMELIK_MINGW_STATIC_RUNTIME=OFF -DVARMELIK_WERROR=ON -DVARMELIK_BUILD_TESTS=OFF \
    -DVARMELIK_BUILD_BENCHMARKS=OFF -DCMAKE_FIND_ROOT_PATH="$qt_cache" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir"
cmake --build "$app_build" --parallel "$jobs" --target varmelik-cheats
# Wherever the project puts it.
exe=$(find "$app_build" -maxdepth 3 -type f -name varmelik-cheats.exe -not -path '*/CMakeFiles/*')
[[ $(wc -l <<<"$exe") -eq 1 && -f $exe ]] || fail "no single varmelik-cheats.exe in $app_build"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$app_build/CMakeCache.txt")
[[ -n $version ]] || fail "no project version in $app_build/CMakeCache.txt"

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
        fail "Qt has no translation for $language ($qt_cache/translations/qtbase_$language.qm)"
    cp "$qt_cache/translations/qtbase_$language.qm" "$app_dir/translations/"
done
# Plugins and Qt's translations are looked up beside the program, never in a Qt found elsewhere
# on the machine.
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$app_dir/qt.conf"

imports() { "$triple-objdump" -p "$1" | sed -n 's/^\tDLL Name: //p'; }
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
    done < <(imports "$binary")
done
echo "Copied: $(cd "$app_dir" && echo *.dll)"
echo "From Windows: $(printf '%s\n' "${system_dlls[@]}" | sort -fu | tr '\n' ' ')"
# Anything named like a MinGW or Qt library must have been found.
if printf '%s\n' "${system_dlls[@]}" | grep -iE '^(lib|qt)'; then
    fail "the DLLs above were not found"
fi
find "$app_dir" -name '*.exe' -exec "$triple-strip" --strip-all {} +
find "$app_dir" -name '*.dll' -exec "$triple-strip" --strip-unneeded {} +

cp -r "$repo/sample/files" "$app_dir/files"

licenses=$app_dir/licenses
mkdir -p "$licenses/Qt" "$licenses/MinGW-w64"
cp -r "$qt_cache/licenses/." "$licenses/Qt/"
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
{
    printf '\xef\xbb\xbf'  # UTF-8, whatever the build machine's locale
    while IFS= read -r -d '' dir; do
        rel=${dir#"$app_dir"}
        echo "SetOutPath \"\$INSTDIR$(nsis_escape "${rel//\//\\}")\""
        find "$dir" -mindepth 1 -maxdepth 1 -type f -print0 | sort -z |
            while IFS= read -r -d '' file; do echo "File \"$(nsis_escape "$file")\""; done
    done < <(find "$app_dir" -type d -print0 | sort -z)
} >"$nsis/install.nsh"
{
    printf '\xef\xbb\xbf'
    find "$app_dir" -type f -print0 | sort -z | while IFS= read -r -d '' file; do
        rel=${file#"$app_dir/"}
        echo "Delete \"\$INSTDIR\\$(nsis_escape "${rel//\//\\}")\""
    done
    # Deepest folders first, each only if it is empty.
    find "$app_dir" -mindepth 1 -type d -print0 | sort -rz | while IFS= read -r -d '' dir; do
        rel=${dir#"$app_dir/"}
        echo "RMDir \"\$INSTDIR\\$(nsis_escape "${rel//\//\\}")\""
    done
} >"$nsis/uninstall.nsh"
setup=$out/$package-setup.exe
# The installer's own version resource takes exactly four numbers.
IFS=. read -r v1 v2 v3 v4 _ <<<"$version"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DOUT_FILE="$setup" \
    -DVERSION4="${v1:-0}.${v2:-0}.${v3:-0}.${v4:-0}" \
    -DINSTALL_LIST="$nsis/install.nsh" -DUNINSTALL_LIST="$nsis/uninstall.nsh" \
    -DSIZE_KB="$(du -sk "$app_dir" | cut -f1)" -DICON="$repo/resources/icons/varmelik.ico" \
    "$repo/packaging/windows/varmelik-cheats.nsi"

zip_file=$out/$package-windows.zip
rm -f "$zip_file"
# One folder inside, named after the release. CMake's zip flags its names as UTF-8, which
# Windows' own zip support reads; Info-ZIP's does not, and Russian names came out garbled.
(cd "$out" && rm -rf "$package" && cp -r varmelik-cheats "$package" &&
    cmake -E tar cf "$zip_file" --format=zip "$package" && rm -rf "$package")

step "Windows build done"
printf '%-40s %8s KiB\n' "$app_dir" "$(du -sk "$app_dir" | cut -f1)" \
    "$setup" "$(($(stat -c %s "$setup") / 1024))" \
    "$zip_file" "$(($(stat -c %s "$zip_file") / 1024))"
