#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sessions that travel: the window records its keys as a key script that
# the headless runner replays to the same screens, and plays a script given
# to it, after which the keyboard goes on.
#
# Usage: window_record.sh ZDORAN ZDORAN_HEADLESS WORK_DIR
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@"

# The window opens at 1280x960: every picture pixel is 2x2 pixels.
start_xvfb 1920x1440
reference circle "<Enter>21<Enter>"

# --- Recorded: the circle of radius 1, typed ahead during the countdown,
# then the farewell ------------------------------------------------------
start_app recorded --record "$work/r.keys"
type_keys Return 2 1 Return
wait_for_picture recorded "$work/ref_circle.png" 1280x960+0+0 640x480 10
type_keys 9
wait_app 0
[ -s "$work/r.keys" ] || fail "no record was written"
status=0
"$headless" --keys "$work/r.keys" --trace - 2>"$work/r.trace" >/dev/null || status=$?
[ "$status" -eq 0 ] || fail "the record replays to status $status: $(cat "$work/r.keys")"
grep -q '3.142' "$work/r.trace" || fail "the replay shows no 3.142: $(cat "$work/r.keys")"
[ "$(tail -n1 "$work/r.trace")" = "Exit(0)" ] || fail "the replay ends $(tail -n1 "$work/r.trace")"
# No temporary file is left beside the record.
[ "$(find "$work" -maxdepth 1 -name '.r.keys*' | wc -l)" -eq 0 ] || fail "a temporary file was left"

# --- Recorded, and the window closed on the result: the replay stops at the
# same picture --------------------------------------------------------------
start_app closed --record "$work/closed.keys"
sleep 3.5
type_keys Return
sleep 0.5
type_keys 2
sleep 0.3
type_keys 1 Return
wait_for_picture closed "$work/ref_circle.png" 1280x960+0+0 640x480 10
python3 "$here/close_window.py" "$window"
wait_app 255
status=0
"$headless" --keys "$work/closed.keys" --screenshot "$work/closed_replay.png" >/dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "the closed session's record replays to status $status, not 3 (waiting)"
[ "$(differing_pixels "$work/closed_replay.png" "$work/pic_closed.png")" = "0" ] ||
  fail "the replay of $(cat "$work/closed.keys") differs from the window's last picture"

# --- Recorded to the other endings: a run-time error (written before the
# error's picture is held) and the break key -------------------------------
start_app failed --record "$work/failed.keys"
type_keys Return 2 2 comma 5 Return
for _ in $(seq 100); do [ -s "$work/failed.keys" ] && break; sleep 0.1; done
[ -s "$work/failed.keys" ] || fail "no record while the error's picture is held"
kill -0 "$app_pid" 2>/dev/null || fail "the window did not hold the error's picture"
type_keys x
wait_app 106
status=0
"$headless" --keys "$work/failed.keys" >"$work/failed_replay.out" 2>/dev/null || status=$?
[ "$status" -eq 106 ] || fail "the failed session's record replays to status $status: $(cat "$work/failed.keys")"
cmp -s "$work/failed_replay.out" "$work/failed.out" || fail "the replay's error line differs from the window's"

start_app broken --record "$work/broken.keys"
type_keys Return
sleep 4
type_keys ctrl+shift+b
wait_app 255
status=0
"$headless" --keys "$work/broken.keys" --trace "$work/broken.trace" >/dev/null 2>&1 || status=$?
[ "$status" -eq 255 ] || fail "the broken session's record replays to status $status: $(cat "$work/broken.keys")"
grep -q '<Ctrl-Break>' "$work/broken.keys" || fail "the record lacks the break: $(cat "$work/broken.keys")"

# A record that can no longer be written (its folder went away) is named,
# with the program's own status, and the run is no success.
mkdir "$work/gone"
start_app gone --record "$work/gone/r.keys"
rm -rf "$work/gone"
type_keys Escape
wait_app 4
grep -q "^zdoran: cannot .*gone.*(the program's status was 0)$" "$work/gone.err" ||
  fail "the lost record was not reported: $(cat "$work/gone.err")"

# --- Played: the script's keys, then the user's ---------------------------
printf '<Enter>2\n1<Enter>\n' >"$work/c.keys"
start_app played --keys "$work/c.keys"
wait_for_picture played "$work/ref_circle.png" 1280x960+0+0 640x480 10
type_keys 9
wait_app 0

echo "window record and play: all checks passed"
