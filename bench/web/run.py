#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the page's benchmark driver natively and as WebAssembly under node,
in turns, pinned to one core, and writes both sets of figures as JSON.

Each case's figure is the median over every repetition of every round, with
the extremes beside it.

Usage: run.py --native EXE --wasm JS --out JSON [--cpu N] [--rounds N]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys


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
    samples = {build: {} for build in builds}
    for _ in range(args.rounds):
        for build, command in builds.items():
            for case in run(command, args.cpu):
                if "name" not in case:
                    continue
                # Each repetition's figure is not printed; the median and the
                # extremes of each run are kept.
                samples[build].setdefault(case["name"], []).append(case)

    # The ratio of each round: the page's median over the native one.
    ratios = {name: [w["ns"] / n["ns"] for w, n in zip(samples["wasm"].get(name, []), runs)]
              for name, runs in samples["native"].items()}
    figures = {}
    for build, cases in samples.items():
        figures[build] = {
            name: {"ns": statistics.median(r["ns"] for r in runs),
                   "min": min(r["min"] for r in runs),
                   "max": max(r["max"] for r in runs),
                   "runs": len(runs)}
            for name, runs in cases.items()}
    with open("/proc/loadavg", encoding="utf-8") as f:
        load = " ".join(f.read().split()[:3])
    result = {"cpu": args.cpu, "rounds": args.rounds, "repetitions": args.repetitions,
              "load": load, "figures": figures, "ratios": ratios}
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(result, f, indent=1)
    for name, native in figures["native"].items():
        wasm = figures["wasm"].get(name)
        if wasm:
            print(f"{name:16} native {native['ns'] / 1e3:8.2f} µs  wasm {wasm['ns'] / 1e3:8.2f} µs  "
                  f"wasm/native {wasm['ns'] / native['ns']:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
