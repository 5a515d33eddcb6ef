#!/usr/bin/env bash
# Runs a test program on an X server of its own (Xvfb) whose windows Debian's openbox manages, as
# on a desktop, with Qt's X11 platform:
#   tests/gui/with-window-manager.sh PROGRAM [ARGUMENTS...]
# Both are stopped when the program ends; its status is the script's. openbox keeps what it
# writes under the XDG folders of the caller's environment (the test's home).
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || die "$tool is missing (tools/dev installs xvfb, openbox, x11-utils)"
done
start_xvfb 1280x1024
openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
on_exit "kill $openbox_pid 2>/dev/null"
# Managing once it names itself on the root window.
wait_for 20 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" ||
    die "openbox did not start managing $DISPLAY"
status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
