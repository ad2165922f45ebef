#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets and runs each of them for a while, JOBS at a time.
# Usage: [JOBS=N] fuzz/run.sh [SECONDS] [TARGET...]   (default 60 s, every
# target; JOBS, the build's jobs and the targets run side by side, defaults
# to the number of cores, so every target runs at once on most machines)
# Each target starts from its seeds in fuzz/TARGET/ and from what earlier
# runs found in build-fuzz/corpus/TARGET/. A crash, a failed check, a hang
# (10 s on one input) or a leak is a finding: its input goes to
# build-fuzz/findings/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(number_reader format_real arithmetic line_input key_script whole_program outputs real6_requests
                                  key_map)
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc)}
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz/run.sh: JOBS must be a whole number from 1, not '$jobs'" >&2; exit 2; }

scripts/setup.sh fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

mkdir -p "$build/findings" "$build/logs"
# A target starts when fewer than JOBS run; each one's status is kept by
# its process number for the report below.
pids=()
declare -A status_of
running=0
finish_one() {
  local pid status=0
  wait -n -p pid || status=$?
  status_of[$pid]=$status
  running=$((running - 1))
}
for t in "${targets[@]}"; do
  [ "$running" -lt "$jobs" ] || finish_one
  mkdir -p "$build/corpus/$t"
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
    "$build/corpus/$t" "fuzz/$t" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do finish_one; done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if [ "${status_of[${pids[$i]}]}" -eq 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/logs/$t.log")
    echo "fuzz $t: ${runs:-?} runs in ${seconds} s, ${speed:-?} exec/s, no finding"
  else
    failed=1
    echo "fuzz $t: FINDING (see $build/logs/$t.log)" >&2
    grep -E "check failed|ERROR:|SUMMARY:|runtime error" "$build/logs/$t.log" | head -5 >&2 || true
    ls "$build/findings/$t-"* 2>/dev/null >&2 || true
  fi
done
exit $failed
