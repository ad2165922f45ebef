#!/usr/bin/env bash
# What zdoran says before any window opens: its two options, the usage line
# for anything else, and the one line when there is no display at all.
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
  elif [ -n "$err_pattern" ] && { [ "$(wc -l <"$err")" -ne 1 ] || ! grep -Eq "$err_pattern" "$err"; }; then
    echo "FAIL $name: standard error was not one line like '$err_pattern': $(cat "$err")" >&2
    failures=$((failures + 1))
  fi
  rm -f "$out" "$err"
}

usage='^usage: zdoran \[--help \| --version\]$'
check help 0 '^usage: zdoran' '' "$zdoran" --help
check version 0 '^zdoran [0-9]' '' "$zdoran" --version
check "unknown option" 2 '' "$usage" "$zdoran" --fast
check "an argument" 2 '' "$usage" "$zdoran" trapez
check "help with more" 2 '' "$usage" "$zdoran" --help extra
check "no display" 1 '' '^zdoran: cannot open a window: .+' \
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$zdoran"
check "display that is not there" 1 '' '^zdoran: cannot open a window: .+' \
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:99999 "$zdoran"

[ "$failures" -eq 0 ] && echo "window options: all checks passed"
exit $((failures > 0))
