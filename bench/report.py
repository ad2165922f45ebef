#!/usr/bin/env python3
"""Writes bench/README.md from Google Benchmark's JSON (build/bench.json).

Every goal is a ratio of two figures of the same run: ours over the
reference beside it. With repetitions the median of each benchmark is used.

Usage: bench/report.py [BENCH_JSON] [README]
"""

import datetime
import json
import os
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
SUBJECTS = ["Real6", "Double", "Mpfr40", "Boost40"]
OPS = ["Add", "Sub", "Mul", "Div", "Sqr", "Sqrt"]
SCREEN_NAMES = ["main menu", "trapezoid", "circle", "sector", "segment",
                "ellipse", "cone", "sphere", "cylinder"]
SESSION_RSS_LIMIT_KB = 8 * 1024


def load(path):
    """The figures by benchmark name: ns per operation, the counters."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs, medians = {}, {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"]).removesuffix("/real_time")
        if b.get("error_occurred"):
            runs[name] = None
            continue
        per_iteration = b["real_time"] * UNIT_NS[b.get("time_unit", "ns")]
        ops = b.get("ops", 1.0) or 1.0
        figure = {"ns": per_iteration / ops, "counters": b}
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = figure
        elif name not in runs:
            runs[name] = figure
    runs.update(medians)
    return data.get("context", {}), runs


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown CPU"


def show_time(ns):
    if ns is None:
        return "—"
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} µs"
    return f"{ns:.2f} ns" if ns < 100 else f"{ns:.0f} ns"


def ns_of(runs, name):
    figure = runs.get(name)
    return figure["ns"] if figure else None


def goals(runs):
    """Rows of (measure, ours, reference, ratio, limit) for every goal."""
    rows = []

    def ratio(measure, ours, reference, limit):
        a, b = ns_of(runs, ours), ns_of(runs, reference)
        r = a / b if a is not None and b else None
        rows.append((measure, ours, a, reference, b, r, limit))

    for op in ["Add", "Mul", "Div"]:
        ratio(f"Real6 {op.lower()} throughput", f"BM_Real6_{op}", f"BM_Mpfr40_{op}", 0.4)
    ratio("Real6 sqrt throughput", "BM_Real6_Sqrt", "BM_Mpfr40_Sqrt", 3.0)
    ratio("FormatReal(x, 2, 3)", "BM_FormatReal", "BM_Snprintf3f", 0.4)
    ratio("TextToReal, typical words", "BM_TextToReal", "BM_Strtod", 1.0)
    for key, screen in enumerate(SCREEN_NAMES):
        ratio(f"drawing the {screen}", f"BM_DrawScreen/{key}", "BM_MemsetFrame", 15.0)
    ratio("indexed → 32-bit frame", "BM_PresentFrame", "BM_MemcpyFrame", 1.5)
    ratio("whole headless session", "BM_HeadlessSession", "BM_TrivialProcess", 5.0)
    return rows


def session_rss_kb(runs):
    figure = runs.get("BM_HeadlessSession")
    return figure["counters"].get("max_rss_kb") if figure else None


def verdict(value, limit):
    if value is None:
        return "not measured"
    return "met" if value <= limit else "**not met**"


def render(context, runs, json_path):
    out = []
    add = out.append
    add("# Benchmarks")
    add("")
    add("Each of our routines beside its references, measured in the same run; "
        "every goal is a ratio of two figures of that run. `make bench` builds and "
        f"runs them, writes Google Benchmark's JSON to `{json_path}` and regenerates "
        "this page with `bench/report.py`. Times are real time, the median of the "
        "repetitions; batch benchmarks are shown per operation.")
    add("")
    date = context.get("date") or datetime.datetime.now().isoformat(timespec="seconds")
    cores = context.get("num_cpus") or os.cpu_count()
    add(f"Run of {date} on {cpu_model()}, {cores} cores; the program is built as by "
        "`make build` (RelWithDebInfo, -O2).")
    add("")

    add("## Goals")
    add("")
    add("| measure | ours | reference | ratio | goal | |")
    add("|---|---|---|---|---|---|")
    for measure, ours, a, reference, b, r, limit in goals(runs):
        shown = f"{r:.2f}" if r is not None else "—"
        add(f"| {measure} | `{ours}` {show_time(a)} | `{reference}` {show_time(b)} "
            f"| {shown} | ≤ {limit:g} | {verdict(r, limit)} |")
    rss = session_rss_kb(runs)
    rss_shown = f"{rss / 1024:.1f} MB" if rss is not None else "—"
    add(f"| peak memory, headless session | max RSS {rss_shown} | — | — | < 8 MB "
        f"| {verdict(rss, SESSION_RSS_LIMIT_KB)} |")
    add("")
    add("The window's idle load, start-up time and memory are measured with the window, "
        "not here.")
    add("")

    add("## Arithmetic, ns per operation")
    add("")
    add("Throughput: independent operations over 4096 varied operands. Latency: a "
        "dependent chain on the same kind of operands.")
    add("")
    add("| op | " + " | ".join(SUBJECTS) + " | " + " | ".join(s + " latency" for s in SUBJECTS) + " |")
    add("|---" * (1 + 2 * len(SUBJECTS)) + "|")
    for op in OPS:
        cells = [show_time(ns_of(runs, f"BM_{s}_{op}")) for s in SUBJECTS]
        cells += [show_time(ns_of(runs, f"BM_{s}_{op}_Latency")) for s in SUBJECTS]
        add(f"| {op} | " + " | ".join(cells) + " |")
    add("")

    add("## Text")
    add("")
    add("| benchmark | per conversion |")
    add("|---|---|")
    for name in ["BM_FormatReal", "BM_Snprintf3f", "BM_ToChars3",
                 "BM_TextToReal", "BM_Strtod", "BM_FromChars"]:
        add(f"| `{name}` | {show_time(ns_of(runs, name))} |")
    add("")

    add("## Screens and frames")
    add("")
    add("| benchmark | time |")
    add("|---|---|")
    for key, screen in enumerate(SCREEN_NAMES):
        add(f"| `BM_DrawScreen/{key}` ({screen}) | {show_time(ns_of(runs, f'BM_DrawScreen/{key}'))} |")
    for name in ["BM_MemsetFrame", "BM_PresentFrame", "BM_MemcpyFrame"]:
        add(f"| `{name}` | {show_time(ns_of(runs, name))} |")
    add("")

    add("## Processes")
    add("")
    add("Peak memory is that of one more run started through `bench-peak-rss`; the "
        "trivial program's figure is the floor of that measurement.")
    add("")
    add("| benchmark | time | peak RSS |")
    add("|---|---|---|")
    for name in ["BM_HeadlessSession", "BM_TrivialProcess"]:
        figure = runs.get(name)
        kb = figure["counters"].get("max_rss_kb") if figure else None
        add(f"| `{name}` | {show_time(ns_of(runs, name))} | "
            f"{f'{kb / 1024:.1f} MB' if kb is not None else '—'} |")
    add("")
    return "\n".join(out)


def main(argv):
    json_path = argv[1] if len(argv) > 1 else "build/bench.json"
    readme = argv[2] if len(argv) > 2 else os.path.join(os.path.dirname(__file__), "README.md")
    context, runs = load(json_path)
    text = render(context, runs, os.path.relpath(json_path))
    with open(readme, "w", encoding="utf-8") as f:
        f.write(text)
    # The goals on the console too.
    start = text.index("## Goals")
    print(text[start:text.index("## Arithmetic")].rstrip())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
