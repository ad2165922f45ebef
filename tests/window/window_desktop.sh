#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window as a desktop user meets it, under a virtual X server of
# 1920x1080 with no window manager:
# - it has its icon, and for its first seconds the title names its keys;
# - a middle click types the selection last marked with the mouse;
# - --scale 3 opens no window larger than the desktop, and says so;
# - a scale or full screen chosen once is there at the next start, and a
#   damaged settings file is one line on standard error, then ignored;
# - with no window manager to hold it, the window stays 320x240 or larger.
#
# Usage: window_desktop.sh ZDORAN ZDORAN_HEADLESS WORK_DIR
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@"
command -v xclip >/dev/null || fail "missing xclip (scripts/setup.sh installs it)"

start_xvfb 1920x1080
reference prompt ""
reference circle "<Enter>21<Enter>"
text_1x=640x400+0+40
graphics_1x=640x480+0+0

# --- Icon, the title's hint, middle click ----------------------------------
start_app first
# The window can show before a loaded X server has handled the property.
icon_set=0
for _ in $(seq 50); do
  xprop -id "$window" _NET_WM_ICON 2>&1 | grep -q 'Icon (64 x 64)' && { icon_set=1; break; }
  sleep 0.1
done
[ "$icon_set" = 1 ] || fail "no 64x64 icon in _NET_WM_ICON: $(xprop -id "$window" _NET_WM_ICON 2>&1 | head -n 2)"
hint=$(window_title)
for key in 'F11 full screen' 'F12 save picture' 'Ctrl+V paste' 'Ctrl+Shift+C copy' 'Ctrl+Pause'; do
  [[ $hint == "Z-DORAN - "*"$key"* ]] || fail "the title at start, '$hint', does not name $key"
done
wait_for_picture first_prompt "$work/ref_prompt.png" "$text_1x" 640x400 10
type_keys Return 2
printf 1 >"$work/selection.txt"
xclip -quiet -selection primary -i "$work/selection.txt" >/dev/null 2>&1 &
stop_at_end $!
sleep 0.3
xdotool mousemove --window "$window" 300 300 click 2
type_keys Return
wait_for_picture first_circle "$work/ref_circle.png" "$graphics_1x" 640x480 8
# Six seconds after the start the hint has gone.
wait_for_title '^Z-DORAN$'
[ ! -e "$settings_file" ] || fail "a window left as it opened wrote $settings_file: $(cat "$settings_file")"
kill -TERM "$app_pid"
wait_app 255

# --- No larger than the desktop --------------------------------------------
start_app large --scale 3
wait_for_size 1280x960
grep -qx "zdoran: a window at scale 3 (1920x1440) would not fit the desktop's 1920x1080: it opens at scale 2" \
  "$work/large.err" || fail "--scale 3 said: $(cat "$work/large.err")"
kill -TERM "$app_pid"
wait_app 255

# --- Remembered from one start to the next ---------------------------------
start_app chosen --scale 2
wait_for_size 1280x960
kill -TERM "$app_pid"
wait_app 255
keep_settings=1 start_app remembered
wait_for_size 1280x960
# A smaller window and full screen, chosen now, are there the next time.
xdotool windowsize "$window" 700 500
wait_for_size 700x500
type_keys F11
wait_for_size 1920x1080
kill -TERM "$app_pid"
wait_app 255
grep -qx 'scale=1' "$settings_file" && grep -qx 'fullscreen=yes' "$settings_file" ||
  fail "the settings after a resize and F11: $(cat "$settings_file")"
keep_settings=1 start_app remembered_full
wait_for_size 1920x1080
type_keys F11
wait_for_size 640x480
kill -TERM "$app_pid"
wait_app 255
[ ! -s "$work/remembered_full.err" ] || fail "remembered settings said: $(cat "$work/remembered_full.err")"

# A damaged file: one line, and the window opens as if there were none.
printf 'scale=big\n' >"$settings_file"
keep_settings=1 start_app damaged
wait_for_size 640x480
expected="zdoran: ignoring the settings $settings_file: line 1: 'scale' needs a whole number from 1 to 16, not 'big'"
[ "$(cat "$work/damaged.err")" = "$expected" ] || fail "a damaged settings file said: $(cat "$work/damaged.err")"

# --- The smallest window, with no window manager ---------------------------
xdotool windowsize "$window" 100 100
wait_for_size 320x240
kill -TERM "$app_pid"
wait_app 255

echo "window desktop: all checks passed"
