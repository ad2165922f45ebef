#!/usr/bin/env bash
# A real window under a virtual X server: the countdown, the key prompt, the
# main menu and a circle calculation, typed with real key events and compared
# pixel for pixel with the headless runner's pictures of the same moments;
# then the endings: the farewell (0), closing the window (255) and Ctrl+C
# (255).
#
# Usage: window_session.sh ZDORAN ZDORAN_HEADLESS WORK_DIR
set -euo pipefail

zdoran=$(realpath "$1")
headless=$(realpath "$2")
work=$3
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool xwininfo import compare convert python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
cd "$work"

xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A desktop of 1920x1440, whose three quarters hold the picture twice over:
# the window opens at 1280x960 and every picture pixel is 2x2 pixels.
Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# --- The headless runner's pictures ------------------------------------------
reference() {  # NAME KEYS
  printf '%s' "$2" >"$work/$1.keys"
  local status=0
  "$headless" --keys "$work/$1.keys" --screenshot "$work/ref_$1.png" 2>/dev/null || status=$?
  [ "$status" -eq 3 ] || fail "headless run '$2' ended with $status, not waiting for a key"
}
reference prompt ""
reference menu "<Enter><F1>x"
reference circle "<Enter>21<Enter>"

# --- Helpers -----------------------------------------------------------------
start_app() {
  "$zdoran" >"$work/$1.out" 2>"$work/$1.err" &
  app_pid=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Z-DORAN$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "zdoran ended before its window opened: $(cat "$work/$1.err")"
    sleep 0.05
  done
  [ -n "$window" ] || fail "no window titled Z-DORAN"
}

wait_app() {  # EXPECTED_STATUS
  local status=0
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "zdoran did not end"
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq "$1" ] || fail "zdoran ended with status $status, expected $1"
}

window_size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

capture() {  # FILE
  import -window "$window" "png24:$1"
}

# The window's picture area, brought back to picture pixels by taking one
# device pixel of each scaled pixel.
picture_of() {  # CAPTURE GEOMETRY(WxH+X+Y) PICTURE_SIZE OUT
  convert "$1" -crop "$2" +repage -sample "$3!" "png24:$4"
}

differing_pixels() {  # A B
  compare -metric AE "$1" "$2" null: 2>&1 || true
}

# Captures the window until its picture equals the reference, or times out.
wait_for_picture() {  # NAME REFERENCE GEOMETRY PICTURE_SIZE SECONDS
  local deadline=$((SECONDS + $5)) diff=
  while :; do
    capture "$work/win_$1.png"
    picture_of "$work/win_$1.png" "$3" "$4" "$work/pic_$1.png"
    diff=$(differing_pixels "$work/pic_$1.png" "$2")
    [ "$diff" = "0" ] && return 0
    [ $SECONDS -ge $deadline ] && fail "$1: the window's picture differs from $2 in $diff pixels (see $work/pic_$1.png)"
    sleep 0.2
  done
}

# Everything outside the picture area is black.
check_black_borders() {  # CAPTURE GEOMETRY
  local colours
  colours=$(convert "$1" -region "$2" -fill black -colorize 100 +region -unique-colors -format '%k' info:)
  [ "$colours" = "1" ] || fail "$1: the border around $2 is not plain black"
  local corner
  corner=$(convert "$1" -format '%[hex:p{0,0}]' info:)
  [ "$corner" = "000000" ] || fail "$1: the border is $corner, not black"
}

type_keys() { xdotool windowfocus --sync "$window" key --delay 30 "$@"; }

# --- A session: countdown, prompt, menu, circle, farewell -------------------
start_app session
[ "$(window_size)" = "1280x960" ] || fail "default window size $(window_size), expected 1280x960"

# The countdown: text only in the cells of rows 10, 12 and 22, columns 25 to
# 51 (8x16 cells, scaled twice, below a black band of 80 pixels).
box=
for _ in $(seq 30); do
  capture "$work/win_countdown.png"
  box=$(convert "$work/win_countdown.png" -format '%@' info: 2>/dev/null || true)
  [ -n "$box" ] && [ "${box%%x*}" != "0" ] && [ "$box" != "1280x960+0+0" ] && break
  sleep 0.05
done
read -r bw bh bx by < <(tr 'x+' '  ' <<<"$box")
[ "$bx" -ge $((24 * 16)) ] && [ "$by" -ge $((80 + 9 * 32)) ] && [ $((bx + bw)) -le $((51 * 16)) ] &&
  [ $((by + bh)) -le $((80 + 22 * 32)) ] && [ "$bw" -ge 300 ] && [ "$bh" -ge 300 ] ||
  fail "countdown text at ${bw}x${bh}+${bx}+${by}, not in rows 10 to 22, columns 25 to 51"

# Text mode is 640x400: at scale 2 it fills the width, centred between black
# bands of 80 pixels.
wait_for_picture prompt "$work/ref_prompt.png" 1280x800+0+80 640x400 8
check_black_borders "$work/win_prompt.png" 1280x800+0+80

type_keys Return F1 x
wait_for_picture menu "$work/ref_menu.png" 1280x960+0+0 640x480 5

# F12 saves the exact picture in the current directory and says where.
type_keys F12
for _ in $(seq 30); do compgen -G "$work/zdoran-*.png" >/dev/null && break; sleep 0.1; done
saved=$(compgen -G "$work/zdoran-*.png" | head -n1 || true)
[ -n "$saved" ] || fail "F12 saved no picture in the current directory"
grep -q "picture saved as $saved" "$work/session.err" || fail "F12 did not say where: $(cat "$work/session.err")"
[ "$(differing_pixels "$saved" "$work/ref_menu.png")" = "0" ] || fail "the saved picture differs from the menu"

# A resized window keeps the picture's shape: the largest whole scale,
# centred on black.
xdotool windowsize --sync "$window" 1500 1100 || xdotool windowsize "$window" 1500 1100
for _ in $(seq 30); do [ "$(window_size)" = "1500x1100" ] && break; sleep 0.1; done
[ "$(window_size)" = "1500x1100" ] || fail "window not resized: $(window_size)"
wait_for_picture resized "$work/ref_menu.png" 1280x960+110+70 640x480 5
check_black_borders "$work/win_resized.png" 1280x960+110+70

# One full calculation: the circle of radius 1.
type_keys 2 1 Return
wait_for_picture circle "$work/ref_circle.png" 1280x960+110+70 640x480 8

type_keys 9
wait_app 0
[ ! -s "$work/session.out" ] || fail "the session wrote to standard output: $(cat "$work/session.out")"

# --- Closing the window during the countdown -------------------------------
start_app closed
sleep 0.7
python3 "$here/close_window.py" "$window"
wait_app 255
[ ! -s "$work/closed.out" ] || fail "closing wrote a report: $(cat "$work/closed.out")"

# --- Ctrl+C in the terminal, at the key prompt ------------------------------
start_app interrupted
sleep 0.5
kill -INT "$app_pid"
wait_app 255

echo "window session: all checks passed"
