# SPDX-License-Identifier: MIT
# Shared by the real-window tests: a virtual X server of the test's own,
# the program started and waited for, and its window's picture held
# against the headless runner's.
#
# Usage, from a test: source lib.sh ZDORAN ZDORAN_HEADLESS WORK_DIR (the
# work folder is emptied and becomes the current one).

zdoran=$(realpath "$1")
headless=$(realpath "$2")
work=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

for tool in Xvfb xdotool xwininfo xprop import compare convert python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
cd "$work"

# What the test started, ended when it ends: the program, helpers such as a
# window manager (stop_at_end PID), and the X server last.
xvfb_pid=
app_pid=
app_name=
helper_pids=()
stop_at_end() { helper_pids+=("$1"); }
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A server on a display number that it picks itself, so that tests running
# side by side never meet. It is kept from resetting when its last client
# leaves, which would also undo a keyboard layout set for the test.
start_xvfb() {  # WIDTHxHEIGHT
  rm -f "$work/display"
  Xvfb -displayfd 3 -noreset -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# A home of the test's own: pictures and settings stay in the work folder.
# Each start_app begins without the window's remembered settings, unless
# keep_settings=1.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME"
settings_file="$XDG_CONFIG_HOME/zdoran/window.conf"

# --- The headless runner's pictures ------------------------------------------
reference() {  # NAME KEYS [EXPECTED_STATUS]
  printf '%s' "$2" >"$work/$1.keys"
  local status=0
  "$headless" --keys "$work/$1.keys" --screenshot "$work/ref_$1.png" >"$work/ref_$1.out" 2>/dev/null || status=$?
  [ "$status" -eq "${3:-3}" ] || fail "headless run '$2' ended with $status, not ${3:-3}"
}

# --- The program ---------------------------------------------------------------
# Waits for the window of the program whose process is app_pid.
find_window() {  # NAME
  app_name=$1
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Z-DORAN' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "zdoran ended before its window opened: $(cat "$work/$1.err" 2>/dev/null)"
    sleep 0.05
  done
  [ -n "$window" ] || fail "$1: no window titled Z-DORAN"
}

start_app() {  # NAME [OPTIONS...]
  local name=$1
  shift
  [ "${keep_settings:-0}" = 1 ] || rm -rf "$XDG_CONFIG_HOME/zdoran"
  "$zdoran" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  app_pid=$!
  find_window "$name"
}

wait_app() {  # EXPECTED_STATUS
  local status=0
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "zdoran did not end"
  wait "$app_pid" || status=$?
  app_pid=
  # An ending that no test expects is often told on standard error alone
  # (an X error that ended the process, say).
  [ "$status" -eq "$1" ] ||
    fail "zdoran ended with status $status, expected $1; standard error: $(head -c 2000 "$work/$app_name.err" 2>/dev/null)"
}

window_size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

wait_for_size() {  # WIDTHxHEIGHT
  for _ in $(seq 50); do [ "$(window_size)" = "$1" ] && return 0; sleep 0.1; done
  fail "the window is $(window_size), not $1"
}

window_title() { xdotool getwindowname "$window"; }

wait_for_title() {  # PATTERN (grep -E)
  for _ in $(seq 50); do window_title | grep -Eq -- "$1" && return 0; sleep 0.1; done
  fail "the title is '$(window_title)', not like '$1'"
}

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
