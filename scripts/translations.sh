#!/bin/sh
# The interface's translation files against the sources:
#   scripts/translations.sh update   add new interface texts to every resources/translations/*.ts
#                                    and drop those the sources no longer have
#   scripts/translations.sh check    fail when a file is not up to date with the sources or holds a
#                                    text not yet translated (what CI runs)
# The texts are written in Russian, so varmelik_ru.ts keeps only the texts with plural forms, to
# give the Russian forms; every other file translates them all. Open a file in Qt Linguist (qt6-tools-dev-tools) to translate.
# qt_extra_LANG.ts holds Qt's own texts that Qt's translation lacks: kept by hand, only checked.
set -eu
cd "$(dirname "$0")/.."
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || tools/install-packages qt6-l10n-tools

sources="app ui widgets"

# refresh TS_FILE: runs lupdate on the sources into TS_FILE, whose name gives its language.
refresh() {
    language=$(basename "$1" .ts)
    language=${language#varmelik_}
    if [ "$language" = ru ]; then
        only=-pluralonly
    else
        only=
    fi
    # shellcheck disable=SC2086  # the folders and the option are separate words
    "$lupdate" -silent -extensions cpp,h,ui -locations none -no-obsolete -source-language ru_RU \
        $only $sources -ts "$1"
}

case "${1:-}" in
    update)
        for file in resources/translations/varmelik_*.ts; do
            refresh "$file"
        done
        ;;
    check)
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
        failed=0
        for file in resources/translations/varmelik_*.ts; do
            cp "$file" "$work/"
            refresh "$work/$(basename "$file")"
            if ! diff -u "$file" "$work/$(basename "$file")"; then
                echo "translations: $file is not up to date; run scripts/translations.sh update" >&2
                failed=1
            fi
            if grep -n 'type="unfinished"' "$work/$(basename "$file")" >&2; then
                echo "translations: $file has texts not yet translated (above)" >&2
                failed=1
            fi
        done
        for file in resources/translations/qt_extra_*.ts; do
            if grep -n 'type="unfinished"' "$file" >&2; then
                echo "translations: $file has texts not yet translated (above)" >&2
                failed=1
            fi
        done
        [ "$failed" -eq 0 ] && echo "translations: up to date, all translated"
        exit "$failed"
        ;;
    *)
        sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
esac
