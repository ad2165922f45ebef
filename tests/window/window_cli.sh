#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What zdoran says before any window opens: help and version, a refused
# command line named and followed by the usage, and a display that cannot
# be opened named with the reason.
#
# The whole of standard error must match STDERR_PATTERN (an extended
# regular expression), lines and all.
#
# Usage: window_cli.sh ZDORAN
set -uo pipefail

zdoran=$1
failures=0

check() {  # NAME EXPECTED_STATUS STDOUT_PATTERN STDERR_PATTERN COMMAND...
  local name=$1 expected=$2 out_pattern=$3 err_pattern=$4
  shift 4
  local out err status
  out=$(mktemp) err=$(mktemp)
  timeout 10 "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL $name: status $status, expected $expected" >&2
    failures=$((failures + 1))
  elif ! grep -Eq "$out_pattern" "$out" && [ -n "$out_pattern" ]; then
    echo "FAIL $name: standard output was: $(cat "$out")" >&2
    failures=$((failures + 1))
  elif [ -z "$out_pattern" ] && [ -s "$out" ]; then
    echo "FAIL $name: wrote to standard output: $(cat "$out")" >&2
    failures=$((failures + 1))
  elif [ -z "$err_pattern" ] && [ -s "$err" ]; then
    echo "FAIL $name: wrote to standard error: $(cat "$err")" >&2
    failures=$((failures + 1))
  elif [ -n "$err_pattern" ] && ! [[ "$(cat "$err")" =~ ^${err_pattern}$ ]]; then
    echo "FAIL $name: standard error was not like '$err_pattern': $(cat "$err")" >&2
    failures=$((failures + 1))
  fi
  rm -f "$out" "$err"
}

# A refused line: one line naming what was wrong, then the usage.
usage=$'usage: zdoran \\[--fullscreen\\] \\[--scale N\\] \\[--screenshots DIR\\] \\[--keys FILE\\] \\[--record FILE\\]\n       zdoran --help \\| --version'
refused() { printf 'zdoran: %s\n%s' "$1" "$usage"; }
check help 0 '^usage: zdoran' '' "$zdoran" --help
check "short help" 0 '^usage: zdoran' '' "$zdoran" -h
check version 0 '^zdoran [0-9]' '' "$zdoran" --version
check "unknown option" 2 '' "$(refused "unknown option '--bogus'")" "$zdoran" --bogus
check "an argument" 2 '' "$(refused "unexpected argument 'trapez'")" "$zdoran" trapez
check "help with more" 2 '' "$(refused "unexpected argument 'extra'")" "$zdoran" --help extra
check "missing value" 2 '' "$(refused "option '--scale' needs a value")" "$zdoran" --scale
check "missing folder" 2 '' "$(refused "option '--screenshots' needs a value")" "$zdoran" --fullscreen --screenshots
check "bad scale" 2 '' "$(refused "option '--scale' needs a whole number from 1 to 16, not 'big'")" \
  "$zdoran" --scale big
check "help that cannot be written" 1 '' '^zdoran: cannot write to standard output: .+$' \
  sh -c '"$0" --help >/dev/full' "$zdoran"
check "no display" 1 '' '^zdoran: cannot open a window: no display \(neither DISPLAY nor WAYLAND_DISPLAY is set\)$' \
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$zdoran"
check "display that is not there" 1 '' \
  "^zdoran: cannot open the display ':99999' \\(DISPLAY\\): no X server is running there \\(/tmp/\\.X11-unix/X99999: No such file or directory\\)$" \
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:99999 "$zdoran"

# Key scripts to play and records to write are looked at before any window
# opens: nothing of a session is lost to a bad name.
scripts=$(mktemp -d)
printf '<Enter>2\n1<Entr>\n' >"$scripts/bad.keys"
check "bad script" 2 '' "^zdoran: $scripts/bad.keys:2:2: unknown key name <Entr> .*\$" \
  env -u DISPLAY -u WAYLAND_DISPLAY "$zdoran" --keys "$scripts/bad.keys"
check "missing script" 2 '' "^zdoran: cannot read the key script $scripts/none.keys: No such file or directory\$" \
  env -u DISPLAY -u WAYLAND_DISPLAY "$zdoran" --keys "$scripts/none.keys"
check "record in a missing folder" 2 '' \
  "^zdoran: cannot record the keys in $scripts/no/r.keys: the folder $scripts/no does not exist\$" \
  env -u DISPLAY -u WAYLAND_DISPLAY "$zdoran" --record "$scripts/no/r.keys"
# A known option misused: one line, no usage.
check "empty record name" 2 '' "zdoran: option '--record' needs a file, not ''" "$zdoran" --record=
check "record on -" 2 '' "zdoran: option '--record' needs a file, not '-'" "$zdoran" --record -
check "scale twice" 2 '' "zdoran: option '--scale' is given twice: each option at most once" \
  "$zdoran" --scale 2 --scale=3
rm -rf "$scripts"

[ "$failures" -eq 0 ] && echo "window options: all checks passed"
exit $((failures > 0))
