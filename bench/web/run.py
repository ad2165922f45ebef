#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the page's benchmark driver natively and as WebAssembly under node,
pinned to one core, and writes both sets of figures as JSON.

Each round runs the builds in the order native, page, page, native, so that
a slow stretch of the machine (other work on the core, a change of clock)
weighs on both builds alike rather than on whichever ran during it. A
case's figure in a round is the median of every repetition of both of its
build's runs in that round, and the round's ratio is the page's figure over
the native one; the overall figure is the median of every repetition of
every round, with the extremes beside it.

Usage: run.py --native EXE --wasm JS --out JSON [--cpu N] [--rounds N] [--repetitions N]
"""

import argparse
import json
import statistics
import subprocess
import sys

# The builds' order in each round: each one's two runs stand as far from
# the middle of the round as the other's.
ORDER = ("native", "wasm", "wasm", "native")


def run(command, cpu):
    pinned = ["taskset", "-c", str(cpu)] + command if cpu is not None else command
    out = subprocess.run(pinned, check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--cpu", type=int)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()

    # Old emscripten's loader fetches the .wasm file with node's fetch,
    # which takes no file paths: node's own file reading is used instead.
    builds = {
        "native": [args.native, str(args.repetitions)],
        "wasm": ["node", "--no-experimental-fetch", args.wasm, str(args.repetitions)],
    }
    # rounds[r][build][case]: every repetition of that build's runs in round r.
    rounds = []
    for _ in range(args.rounds):
        samples = {build: {} for build in builds}
        for build in ORDER:
            for case in run(builds[build], args.cpu):
                if "name" in case:
                    samples[build].setdefault(case["name"], []).extend(case["samples"])
        rounds.append(samples)

    per_round = [{build: {name: statistics.median(reps) for name, reps in cases.items()}
                  for build, cases in samples.items()} for samples in rounds]
    ratios = {name: [r["wasm"][name] / r["native"][name] for r in per_round if name in r["wasm"]]
              for name in per_round[0]["native"]}
    figures = {}
    for build in builds:
        names = rounds[0][build]
        figures[build] = {}
        for name in names:
            reps = [ns for samples in rounds for ns in samples[build][name]]
            figures[build][name] = {"ns": statistics.median(reps), "min": min(reps), "max": max(reps),
                                    "runs": len(reps), "rounds": [r[build][name] for r in per_round]}
    with open("/proc/loadavg", encoding="utf-8") as f:
        load = " ".join(f.read().split()[:3])
    result = {"cpu": args.cpu, "rounds": args.rounds, "repetitions": args.repetitions, "order": list(ORDER),
              "load": load, "figures": figures, "ratios": ratios}
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(result, f, indent=1)
    for name, native in figures["native"].items():
        wasm = figures["wasm"].get(name)
        if wasm:
            print(f"{name:16} native {native['ns'] / 1e3:8.2f} µs  wasm {wasm['ns'] / 1e3:8.2f} µs  "
                  f"wasm/native {wasm['ns'] / native['ns']:.2f}, per round "
                  + " ".join(f"{x:.2f}" for x in ratios[name]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
