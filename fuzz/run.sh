#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets and runs each of them, all at once, for a while.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]   (default 60 s, every target)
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

scripts/setup.sh fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

mkdir -p "$build/findings" "$build/logs"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
    "$build/corpus/$t" "fuzz/$t" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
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
