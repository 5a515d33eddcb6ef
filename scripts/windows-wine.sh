# shellcheck shell=bash
# Sourced by the Windows test scripts: fresh_wine_prefix FOLDER makes a Wine prefix there afresh,
# without a display (the tests are console programs or draw offscreen), sets `wine` and
# `wineserver`, and stops Wine's server when the script ends.
fresh_wine_prefix() {
    export WINEPREFIX=$1
    export WINEDEBUG=-all
    export DISPLAY=
    export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install Mono or Gecko
    # Wine derives the ANSI code page from the Unix locale, and fails every non-ASCII file name
    # when that locale is not generated; C.UTF-8 always exists (code page 1252 keeps every byte).
    export LC_ALL=C.UTF-8
    wine=$(command -v wine || echo /usr/lib/wine/wine64)
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    printf '\n== Wine prefix %s\n' "$WINEPREFIX"
    rm -rf "$WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    trap '"$wineserver" -k 2>/dev/null || true' EXIT
    "$wine" wineboot --init
    "$wineserver" -w
}
