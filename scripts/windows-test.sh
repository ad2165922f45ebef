#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make windows-test: the Windows build of make windows, tested under wine.
#   1. its unit and golden tests (ctest; the POSIX-only ones are left out);
#   2. the programs of the zip, run from an unpacked copy: single files that
#      import only Windows' own DLLs, zdoran.exe of the windows subsystem;
#   3. every golden case through the zip's zdoran-headless.exe and the
#      native one: trace, screenshot, standard output and status the same,
#      byte for byte; once more with the outputs already there;
#   4. zdoran-real6.exe answering 20 000 requests as the native tool does;
#   5. zdoran.exe's window on a virtual X server (tests/windows/window.sh);
#   6. the installer, in a throw-away prefix and overlay
#      (tests/windows/installer.sh).
#
#   scripts/windows-test.sh WINDOWS_BUILD NATIVE_BUILD [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath "${1:?usage: windows-test.sh WINDOWS_BUILD NATIVE_BUILD [JOBS]}")
native=$(realpath "${2:?usage: windows-test.sh WINDOWS_BUILD NATIVE_BUILD [JOBS]}")
jobs=${3:-4}
export WINEPREFIX=$out/wine WINEDEBUG=-all
version=$(sed -n 's/^project(zdoran VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$root/CMakeLists.txt")
name=zdoran-$version-win64
work=$out/test
start=$SECONDS

step() { echo "windows-test: $*"; }
fail() {
  echo "windows-test: FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"

step "1. unit and golden tests under wine"
# Now and then wine fails to start a process at all (no output whatever:
# seen once in some two thousand test starts): a test that fails gets one
# more run, and one that fails twice fails.
ctest --test-dir "$out/zdoran" --output-on-failure --no-tests=error -j "$jobs" -LE posix --repeat until-pass:2 \
  >"$work/ctest.log" 2>&1 ||
  { cat "$work/ctest.log"; fail "ctest under wine"; }
grep -E '^[0-9]+% tests passed' "$work/ctest.log"

step "2. the zip's programs, from an unpacked copy"
unzip -q "$out/dist/$name.zip" -d "$work/unzipped"
bin=$work/unzipped/$name
# What Windows itself has, in every version since 10.
system_dlls='^(advapi32|cfgmgr32|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm)\.dll$'
for program in zdoran zdoran-headless zdoran-real6; do
  headers=$(x86_64-w64-mingw32-objdump -p "$bin/$program.exe")
  others=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers" | grep -Ev "$system_dlls" || true)
  [ -z "$others" ] || fail "$program.exe imports more than Windows' own DLLs: $others"
  subsystem=$(awk '/^Subsystem/ {print $2}' <<<"$headers")
  wanted=00000003
  [ "$program" = zdoran ] && wanted=00000002  # the windows subsystem: no console window
  [ "$subsystem" = "$wanted" ] || fail "$program.exe is of subsystem $subsystem, not $wanted"
done
[ "$(wine "$bin/zdoran-headless.exe" --version)" = "zdoran-headless $version" ] || fail "zdoran-headless.exe --version"
step "   single files importing only system DLLs; zdoran.exe has no console"

step "3. every golden case: the same trace, picture, output and status as natively"
run_case() {  # RUNNER DIR KEYS ARGS...
  local runner=$1 dir=$2 keys=$3 status=0
  shift 3
  mkdir -p "$dir"
  (cd "$dir" && $runner --keys "$keys" --trace case.trace --screenshot case.png "$@" >case.out 2>case.err) || status=$?
  echo "$status" >"$dir/case.status"
}
cases=0
for keys in "$root"/tests/golden/*.keys; do
  case_name=$(basename "$keys" .keys)
  args=()
  [ -f "${keys%.keys}.args" ] && read -r -a args <"${keys%.keys}.args"
  run_case "$native/zdoran-headless" "$work/golden/$case_name/native" "$keys" "${args[@]}"
  for pass in first again; do
    # The second pass finds its outputs there already. A run that differs
    # gets one more try, for wine's own rare failure to start a process.
    for try in 1 2; do
      run_case "wine $bin/zdoran-headless.exe" "$work/golden/$case_name/windows" "$keys" "${args[@]}"
      differs=""
      for file in case.trace case.png case.out case.status; do
        cmp -s "$work/golden/$case_name/native/$file" "$work/golden/$case_name/windows/$file" || differs=$file
      done
      [ -z "$differs" ] && break
    done
    [ -z "$differs" ] || fail "$case_name ($pass pass): $differs differs (in $work/golden/$case_name)"
  done
  cases=$((cases + 1))
done
step "   $cases cases, each twice, byte for byte the same"

step "4. zdoran-real6.exe: 20 000 requests"
python3 - "$work/requests.txt" <<'EOF'
import random, sys
rng = random.Random(27)
def value():
    # Mostly ordinary numbers, some at the ends of the range and zero.
    exponent = rng.choice([0, 1, 2, 127, 128, 129, 254, 255]) if rng.random() < 0.2 else rng.randrange(256)
    return f"{exponent:02X}" + "".join(rng.choice("0123456789ABCDEF") for _ in range(10))
words = ["1", "3.5", "-2", "1e5", "0.001", "12.5e-3", "abc", "", "1.", ".5", "99999999999999", "1e38", "1e39"]
with open(sys.argv[1], "w") as f:
    for _ in range(20000):
        op = rng.choice(["add", "sub", "mul", "div", "sqr", "sqrt", "mul10", "scale", "parse", "format", "digits"])
        if op in ("add", "sub", "mul", "div"):
            f.write(f"{op} {value()} {value()}\n")
        elif op == "scale":
            f.write(f"scale {value()} {rng.randrange(-40, 41)}\n")
        elif op == "parse":
            f.write(f"parse {rng.choice(words) or '0'}\n")
        elif op == "format" and rng.random() < 0.5:
            f.write(f"format {value()} {rng.randrange(0, 20)} {rng.randrange(0, 12)}\n")
        else:
            f.write(f"{op} {value()}\n")
EOF
"$native/zdoran-real6" <"$work/requests.txt" >"$work/real6.native"
wine "$bin/zdoran-real6.exe" <"$work/requests.txt" >"$work/real6.windows"
cmp -s "$work/real6.native" "$work/real6.windows" || fail "zdoran-real6.exe answers otherwise: diff $work/real6.native $work/real6.windows"
step "   $(wc -l <"$work/real6.windows") answers, all the same"

step "5. zdoran.exe on a virtual X server"
"$root/tests/windows/window.sh" "$bin/zdoran.exe" "$native/zdoran-headless" "$work/window"

step "6. the installer, in a throw-away prefix and overlay"
"$root/tests/windows/installer.sh" "$out/dist/$name-setup.exe" "$work/installer"

step "passed in $((SECONDS - start)) s"
