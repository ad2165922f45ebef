#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window when what the user asks for cannot all be done, under a
# virtual X server: F12 under a file-size limit says the picture was not
# saved, leaves no part of it, and the window goes on; a paste with
# characters the program cannot take (a NUL, bytes that are not UTF-8, a
# character code page 437 lacks) types the rest and says how many it left
# out.
#
# Usage: window_losses.sh ZDORAN ZDORAN_HEADLESS WORK_DIR
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@"
command -v xclip >/dev/null || fail "missing xclip (scripts/setup.sh installs it)"
start_xvfb 1280x1024

reference menu "<Enter>"
reference circle "<Enter>212<Enter>"
graphics_1x=640x480+0+0

# F12 with no room for a picture: 1 KiB files at most.
(ulimit -f 1; exec "$zdoran" --screenshots "$work/small" >"$work/small.out" 2>"$work/small.err") &
app_pid=$!
find_window small
sleep 0.5
type_keys Return
wait_for_picture small_menu "$work/ref_menu.png" "$graphics_1x" 640x480 10
type_keys F12
wait_for_title '^Z-DORAN - cannot write the picture .*File too large'
grep -q "^zdoran: cannot write the picture .*: File too large$" "$work/small.err" ||
  fail "F12 under a size limit said: $(cat "$work/small.err")"
[ -z "$(ls -A "$work/small")" ] || fail "F12 under a size limit left: $(ls -A "$work/small")"
# The window goes on: the circle's screen, then the farewell.
type_keys 2
sleep 0.3
type_keys 1 2 Return
wait_for_picture small_circle "$work/ref_circle.png" "$graphics_1x" 640x480 10
type_keys 9
wait_app 0

# A paste that holds a NUL, a byte that is not UTF-8 and a euro sign: the
# digits arrive, and the title says that three characters were left out.
printf '1\0002\3773\342\202\254' >"$work/paste.bin"
xclip -quiet -selection clipboard -i "$work/paste.bin" >/dev/null 2>&1 &
stop_at_end $!
start_app paste
sleep 0.5
type_keys Return
wait_for_picture paste_menu "$work/ref_menu.png" "$graphics_1x" 640x480 10
type_keys 2
sleep 0.3
type_keys ctrl+v
wait_for_title 'left out'
title=$(window_title)
case "$title" in
  *"3 characters were left out"*) ;;
  *) fail "the paste's notice: $title" ;;
esac
type_keys ctrl+Pause
wait_app 255

echo "window losses: all checks passed"
