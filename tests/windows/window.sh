#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zdoran.exe under wine on a virtual X server: its window is the only one
# that shows (no console window beside it), the main menu after Enter is
# the headless runner's picture pixel for pixel, and 9 ends it with status 0.
#
#   tests/windows/window.sh ZDORAN_EXE ZDORAN_HEADLESS WORK_DIR
# WINEPREFIX names the wine prefix to run in.
set -euo pipefail
exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?set WINEPREFIX to the prefix to run in}"

# The window tests' helpers start the program by one path: a script that
# runs it under wine, in the same process, so that the window's process is
# the one started.
wrapper=$(realpath -m "$3.run")
printf '#!/bin/sh\nexec wine %q "$@"\n' "$exe" >"$wrapper"
chmod +x "$wrapper"

source "$here/../window/lib.sh" "$wrapper" "$2" "$3"
export WINEDEBUG=-all
# Wine's desktop process serves every program of the prefix while any runs:
# one started without this display would leave the window nowhere to open.
wineserver -w

start_xvfb 1024x768
reference menu '<Enter>'
start_app menu --scale 1
type_keys Return
geometry=$(window_size)
[ "$geometry" = "640x480" ] || fail "the window is $geometry, not 640x480"
wait_for_picture menu "$work/ref_menu.png" 640x480+0+0 640x480 60

# Every window that shows, but the root, belongs to the program: no
# console beside it.
root_window=$(printf '%d' "$(xwininfo -root | awk '/Window id:/ {print $4}')")
shown=$(xdotool search --onlyvisible --name '' 2>/dev/null | grep -vx "$root_window" | sort -u || true)
[ "$shown" = "$window" ] || fail "windows on the screen beside the program's: $(for w in $shown; do xdotool getwindowname "$w"; done | tr '\n' ',')"

type_keys 9
wait_app 0
# And this display's desktop process ends before the display does.
wineserver -w
echo "window under wine: the menu is the headless picture; no other window showed"
