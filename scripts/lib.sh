# shellcheck shell=bash
# What the project's bash scripts share, sourced by each of them:
#   . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"      (or ../scripts/lib.sh from bench/)
# Sets repo (the checkout), jobs (cores), triple (MinGW's) and gives:
#   step TEXT                a heading in the log
#   die TEXT                 ends the script: "FAILED: TEXT" on stderr, status 1
#   check_passed / check_failed TEXT   one PASS or FAIL line of a script that goes on after a
#                            failed check; failed_checks counts the failures
#   on_exit COMMAND          runs COMMAND when the script ends, after those added before it
#   wait_for SECONDS COMMAND...  true once COMMAND succeeds, false when the time is up
#   count_processor          sets processor to the processor seconds of the commands waited for
#                            so far
#   start_xvfb WIDTHxHEIGHT  a virtual X server of our own, exported as DISPLAY, stopped on exit
#   stop_xvfb                stops it sooner
#   fresh_home FOLDER        HOME and the XDG folders made afresh there and exported, so what a
#                            program run by the script keeps for its user stays out of the user's
#   fresh_wine_prefix FOLDER [OVERRIDES]  a Wine prefix made there afresh, with a home of its own
#                            beside it (FOLDER-home); sets wine, wineserver
#   drawn_icon_sizes WORD    the sizes of the program's icon (resources/icons/sizes.txt) marked
#                            WORD (ico, hicolor), or all of them, on one line
#   dll_imports BINARY       the DLLs a Windows program or DLL names, one per line
#   mingw_runtime_dir        the folder of MinGW's runtime DLLs (libstdc++-6.dll and the rest)
#   qt_for_windows           prints the prefix of Qt for Windows, building it the first time
#   mingw_gtest              prints the prefix of GoogleTest for Windows, building it once
#   mingw_expat              prints the prefix of expat for Windows, building it once
#   mingw_archive_libs       prints the prefixes of the archive libraries for Windows, ;-separated,
#                            building them once
#   mingw_libraries          prints the prefixes of every library the catalogue links on Windows
#   mingw_cache NAME PACKAGE LINE...  names the cache a library for Windows is built into once
#   debian_source PACKAGE    unpacks Debian's source package into the cache's work folder
#   mingw_cmake_install SOURCE OPTION...  builds a CMake project for Windows into the cache
#   mingw_cache_done LICENSE...  keeps the license texts in the cache and marks it built
#   add_deb_src              deb-src entries for the system's archives, so apt-get source works
#   configure_windows_build FOLDER QT GTEST  the Windows build the program and its tests share

# shellcheck disable=SC2034  # repo, jobs, triple and processor are for the sourcing scripts
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
triple=x86_64-w64-mingw32

step() { printf '\n== %s\n' "$*"; }

die() {
    echo "FAILED: $*" >&2
    exit 1
}

failed_checks=0
check_passed() { echo "PASS: $*"; }
check_failed() {
    echo "FAIL: $*"
    failed_checks=$((failed_checks + 1))
}

# Each command is kept with the shell that added it: a subshell (a command substitution running
# a function that starts Xvfb) runs its own when it ends, never its parent's.
exit_commands=()
run_exit_commands() {
    local entry
    for entry in "${exit_commands[@]}"; do
        [[ ${entry%%:*} == "$BASHPID" ]] && { eval "${entry#*:}" || true; }
    done
}
on_exit() {
    exit_commands+=("$BASHPID:$1")
    trap run_exit_commands EXIT
}

wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.5
    done
}

# times must run in this shell: a subshell's count starts at 0. Hence the file.
count_processor() {
    local file
    file=$(mktemp)
    times >"$file"
    # shellcheck disable=SC2034
    processor=$(awk -f "$repo/scripts/processor-seconds.awk" "$file")
    rm -f "$file"
}

# Xvfb names a free display on fd 3, so servers started side by side never take each other's;
# -noreset keeps it from resetting when its last client leaves, which a program starting just
# then would meet.
start_xvfb() {
    local file
    file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$file" >/dev/null 2>&1 &
    xvfb_pid=$!
    on_exit "kill $xvfb_pid 2>/dev/null"
    wait_for 20 test -s "$file" || die "Xvfb did not start"
    DISPLAY=:$(head -n 1 "$file")
    export DISPLAY
    rm -f "$file"
}

stop_xvfb() {
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
}

# The same layout as the tests' homes (cmake/VarmelikTest.cmake).
fresh_home() {
    export HOME=$1
    export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
    export XDG_DATA_HOME=$HOME/.local/share XDG_STATE_HOME=$HOME/.local/state
    rm -rf "$HOME"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
}

# Without a display unless DISPLAY is set first. OVERRIDES add to the default ones, which stop
# the offer to install Mono or Gecko and the menu entries and file types winemenubuilder would
# write for the host's desktop. Wine links the prefix's profile folders into HOME and keeps its
# caches there, hence the home of its own.
fresh_wine_prefix() {
    export WINEPREFIX=$1
    export WINEDEBUG=-all
    export DISPLAY=${DISPLAY:-}
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${2:+;$2}"
    fresh_home "$WINEPREFIX-home"
    # Wine derives the ANSI code page from the Unix locale, and fails every non-ASCII file name
    # when that locale is not generated; C.UTF-8 always exists (code page 1252 keeps every byte).
    export LC_ALL=C.UTF-8
    wine=$(command -v wine || echo /usr/lib/wine/wine64)
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    step "Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    # shellcheck disable=SC2016  # expanded when the script ends
    on_exit '"$wineserver" -k 2>/dev/null'
    "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" -w
}

drawn_icon_sizes() {
    awk -v word="$1" '/^[0-9]/ {
        for (i = 2; i <= NF; i++) if ($i == word) marked = 1
        if (word == "all" || marked) sizes = sizes (sizes == "" ? "" : " ") $1
        marked = 0
    } END { print sizes }' "$repo/resources/icons/sizes.txt"
}

dll_imports() { "$triple-objdump" -p "$1" | sed -n 's/^\tDLL Name: //p'; }

mingw_runtime_dir() { dirname "$("$triple-g++-posix" -print-file-name=libstdc++-6.dll)"; }

qt_for_windows() { "$repo/scripts/windows-qt.sh"; }

mingw_gtest() { "$repo/scripts/windows-gtest.sh" "${VARMELIK_BUILD_DIR:-$repo/build}"; }

mingw_expat() { "$repo/scripts/windows-expat.sh"; }

mingw_archive_libs() { "$repo/scripts/windows-archive-libs.sh"; }

# Expat's and the archive libraries' prefixes, ;-separated, for -DCMAKE_FIND_ROOT_PATH.
mingw_libraries() {
    local expat archive
    expat=$(mingw_expat) || die "expat for Windows could not be built"
    archive=$(mingw_archive_libs) || die "the archive libraries for Windows could not be built"
    echo "$expat;$archive"
}

# mingw_cache NAME PACKAGE LINE...: the cache a static library for Windows is built into once,
# beside Qt's, from Debian's source of the library the Linux build uses (the installed PACKAGE,
# whose upstream version is VERSION). Sets cache (VARMELIK_NAME_CACHE, or
# /var/cache/varmelik/NAME-VERSION-mingw-HASH, HASH over the version, the compiler and the LINEs,
# which are the build's options), cache_work and cache_done; true if it was built before.
mingw_cache() {
    local name=$1 package=$2 version compiler hash override
    shift 2
    cache_start=$SECONDS
    version=$(dpkg-query -W -f='${source:Upstream-Version}' "$package")
    compiler=$("$triple-gcc-posix" -dumpfullversion 2>/dev/null || "$triple-gcc-posix" -dumpversion)
    cache_lines=("$version" "gcc $compiler" "$@")
    hash=$(printf '%s\n' "${cache_lines[@]}" | sha256sum | cut -c1-10)
    override=VARMELIK_${name^^}_CACHE
    cache=$(realpath -m "${!override:-/var/cache/varmelik/$name-$version-mingw-$hash}")
    cache_work=$cache.work
    # Written last, so an interrupted build is never taken for a finished one.
    cache_done=$cache/varmelik-$name-build.done
    if [[ -f $cache_done ]]; then
        step "$name $version for Windows: $cache (built before)"
        return 0
    fi
    step "$name $version for Windows: building into $cache"
    return 1
}

# debian_source PACKAGE: unpacks the newest of Debian's source package PACKAGE, with Debian's
# patches, in a fresh $cache_work, and prints the folder it made. Our deb-src entries are brought
# up to date first, so they name the security archive if the system has it.
debian_source() {
    rm -rf "$cache_work"
    mkdir -p "$cache_work"
    if compgen -G "$deb_src_list.*" >/dev/null ||
        ! apt-get source --print-uris --only-source "$1" >/dev/null 2>&1; then
        add_deb_src >&2
    fi
    (cd "$cache_work" && apt-get source --only-source "$1") >&2
    find "$cache_work" -mindepth 1 -maxdepth 1 -type d -name "$1-*" -print -quit
}

# mingw_cmake_install SOURCE OPTION...: configures the CMake project in SOURCE for Windows in the
# work folder, builds it and installs it into the cache.
mingw_cmake_install() {
    local src=$1
    shift
    cmake -S "$src" -B "$cache_work/build" --toolchain "$repo/cmake/mingw-w64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$cache" "$@"
    cmake --build "$cache_work/build" --parallel "$jobs"
    cmake --install "$cache_work/build"
}

# mingw_cache_done LICENSE...: the license texts go into the cache's licenses/ (each Windows
# package ships them), the done file is written, the work folder goes.
mingw_cache_done() {
    mkdir -p "$cache/licenses"
    cp "$@" "$cache/licenses/"
    printf '%s\n' "${cache_lines[@]}" >"$cache_done"
    rm -rf "$cache_work"
    echo "Built in $((SECONDS - cache_start)) s"
}

# configure_windows_build FOLDER QT_PREFIX GTEST_PREFIX: the Release build of the whole tree for
# Windows, tests and start-up probes included, that the program and the Windows tests share. The
# shared MinGW runtime, as Qt's DLLs use it: one copy of libstdc++ in the process. Expat and the
# archive libraries are linked in statically (mingw_libraries).
configure_windows_build() {
    local libraries
    libraries=$(mingw_libraries)
    cmake -S "$repo" -B "$1" -G Ninja --toolchain "$repo/cmake/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DVARMELIK_MINGW_STATIC_RUNTIME=OFF -DVARMELIK_WERROR=ON \
        -DVARMELIK_BUILD_TESTS=ON -DVARMELIK_BUILD_BENCHMARKS=ON \
        -DCMAKE_FIND_ROOT_PATH="$2;$3;$libraries" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
}

# Makes apt-get source work: deb-src entries for the archives, suites and keys of the system's
# binary entries, security fixes included (apt refuses one source with two different keys, so each
# keeps its entry's). Left alone, and no update made, when they are already so.
deb_src_list=/etc/apt/sources.list.d/varmelik-deb-src
add_deb_src() {
    local as_root="" list entries
    [[ $(id -u) -eq 0 ]] || as_root=sudo
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        list=$deb_src_list.sources
        # Every stanza, its Types made deb-src.
        entries=$(awk '/^Types:/ { print "Types: deb-src"; next } { print }' \
            /etc/apt/sources.list.d/debian.sources)
    else
        list=$deb_src_list.list
        entries=$(grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /')
    fi
    [[ -f $list && $(cat "$list") == "$entries" ]] && return 0
    printf '%s\n' "$entries" | $as_root tee "$list" >/dev/null
    echo "Wrote $list:"
    cat "$list"
    $as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
}
