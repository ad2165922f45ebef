#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ctrl+Shift+C in a real window under a virtual X server: at the circle's
# result it puts the screen's words on the clipboard, the same text that
# zdoran-headless --text writes, says so in the title, and hands the
# program no key (the result screen stays).
#
# Usage: window_copy.sh ZDORAN ZDORAN_HEADLESS WORK_DIR
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@"
command -v xclip >/dev/null || fail "missing xclip (scripts/setup.sh installs it)"

start_xvfb 1920x1440
reference circle "<Enter>21<Enter>"
"$headless" --keys "$work/circle.keys" --text "$work/ref_circle.txt" 2>/dev/null || true

start_app copy
type_keys Return 2 1 Return
wait_for_picture circle "$work/ref_circle.png" 1280x960+0+0 640x480 10

type_keys ctrl+shift+c
wait_for_title 'Z-DORAN - .*clipboard'
xclip -o -selection clipboard >"$work/clipboard.txt" || fail "nothing on the clipboard"
grep -q '^A kor terulete: 3\.142$' "$work/clipboard.txt" || fail "no circle result on the clipboard: $(cat "$work/clipboard.txt")"
cmp -s "$work/clipboard.txt" "$work/ref_circle.txt" || fail "the clipboard differs from zdoran-headless --text: $(diff "$work/clipboard.txt" "$work/ref_circle.txt")"

# Had the chord reached the program as a key, the result screen would have
# ended and the menu would show.
sleep 0.3
wait_for_picture still "$work/ref_circle.png" 1280x960+0+0 640x480 2

type_keys 9
wait_app 0
echo "window copy: all checks passed"
