#!/usr/bin/env bash
# Signs a Windows program or installer in place (Authenticode, SHA-256), with a time stamp when a
# time server is named:
#   scripts/windows-sign.sh FILE
# scripts/windows-build.sh calls it when a certificate is given, and has NSIS call it for the
# uninstaller and the installer.
# Environment: VARMELIK_SIGN_PKCS12, the certificate with its key (PKCS#12);
# VARMELIK_SIGN_PASSWORD_FILE, a file holding its password, which so never appears on a command
# line; VARMELIK_SIGN_TIMESTAMP_URL (optional), an RFC 3161 time server.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
file=${1:?usage: windows-sign.sh FILE}
[[ -f ${VARMELIK_SIGN_PKCS12:-} && -f ${VARMELIK_SIGN_PASSWORD_FILE:-} ]] ||
    die "VARMELIK_SIGN_PKCS12 and VARMELIK_SIGN_PASSWORD_FILE must name files"
timestamp=()
[[ -z ${VARMELIK_SIGN_TIMESTAMP_URL:-} ]] || timestamp=(-ts "$VARMELIK_SIGN_TIMESTAMP_URL")
# osslsigncode writes a new file only.
work=$(mktemp -d)
on_exit "rm -rf '$work'"
signed=$work/signed
osslsigncode sign -pkcs12 "$VARMELIK_SIGN_PKCS12" -readpass "$VARMELIK_SIGN_PASSWORD_FILE" \
    -h sha256 -n "Varmelik Cheats" "${timestamp[@]}" -in "$file" -out "$signed" >/dev/null
cp "$signed" "$file"
echo "signed $file"
