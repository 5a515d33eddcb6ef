#!/usr/bin/env bash
# Renders the program's pictures in resources/icons from their .svg drawings with rsvg-convert
# (librsvg2-bin), the way every PNG there was made: run it after changing a drawing or
# resources/icons/sizes.txt, and commit the PNGs. The build does not run it; it makes the
# Windows .ico from the PNGs (cmake/WindowsResources.cmake).
#   scripts/icons.sh
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v rsvg-convert >/dev/null || "$repo/tools/install-packages" librsvg2-bin
icons=$repo/resources/icons

# render DRAWING SIZE OUTPUT: DRAWING (a name in resources/icons) as a SIZE-pixel square.
render() {
    rsvg-convert --width "$2" --height "$2" "$icons/$1.svg" --output "$icons/$3"
    echo "$3"
}

step "the program's icon"
# At each size in resources/icons/sizes.txt; the About window shows varmelik.png, at the
# drawing's own 90 pixels.
for size in $(drawn_icon_sizes all); do
    render varmelik "$size" "varmelik-$size.png"
done
render varmelik 90 varmelik.png

step "the buttons' pictures"
# 18 pixels, and twice that for high-density screens.
for name in search clear; do
    render "$name" 18 "$name.png"
    render "$name" 36 "$name@2x.png"
done
