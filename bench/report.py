#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes bench/README.md from Google Benchmark's JSON of each round of
`make bench` and, when they are there, the page's figures from
`make bench-web` (under node, and in Chromium).

A round is one run of the benchmark program, every benchmark's repetitions
interleaved at random. Every goal is a ratio of two figures of the same
round: ours (the median of its repetitions) over the reference beside it.
A goal is met when it is met in every round; the median and the worst of
the rounds' ratios are shown. MPFR's timings fall into two modes in some
benchmarks (its addition chain runs at about 7 or about 14 ns within one
process), so its figure in a round is the median of the repetitions in its
faster mode: those within 25 % of its fastest.

Usage: bench/report.py --rounds JSON... [--readme README] [--web WEB_JSON]
                       [--browser BROWSER_JSON] [--build DIR] [--load-before LOAD]
"""

import argparse
import datetime
import json
import os
import re
import statistics
import subprocess
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
SUBJECTS = ["Real6", "Double", "Mpfr40", "Boost40"]
OPS = ["Add", "Sub", "Mul", "Div", "Sqr", "Sqrt"]
SCREEN_NAMES = ["main menu", "trapezoid", "circle", "sector", "segment",
                "ellipse", "cone", "sphere", "cylinder"]
SESSION_RSS_LIMIT_KB = 8 * 1024
# MPFR's faster mode: its repetitions within this factor of its fastest.
FAST_MODE = 1.25
VECTOR_FLAGS = ["sse4_2", "avx", "avx2", "fma", "avx512f", "avx512dq", "avx512bw", "avx512vl",
                "avx512vbmi", "avx512_vbmi2", "avx512ifma", "avx512_vnni"]

# What was tried, and where the limit lies, for each goal that a run may
# miss; shown under the goals for those it missed.
NOTES = {
    "Real6 add throughput": (
        "On x86-64 the usual operands take one block of 43 machine instructions: both "
        "alignments with their sums and differences made at once and picked by conditional "
        "moves, bsr, one rotation and one add that rounds, the exponent byte put in by a "
        "byte move; a zero operand, d >= 41, a zero difference and results below exponent 42 "
        "or near the top go out of line to the portable form. In the runs of this change it "
        "came to 0.36 to 0.39: what is left is the count of integer operations, about four "
        "a cycle here."),
    "Real6 add latency": (
        "The chain of one addition is some fifteen dependent steps (alignment shift, sum or "
        "difference, two conditional moves, bsr, rotation, rounding add, shift, byte move, "
        "sign); in the runs of this change 0.57 to 0.65."),
    "Real6 sqrt throughput": (
        "The integer square root reads its reciprocal root off a table of chords and takes every "
        "product in 64 bits, which is all the work of operands an even number of binades from 1.0 "
        "but a comparison. Those an odd number of binades from 1.0 took two dependent "
        "128-by-64-bit divisions for the defining iteration's second and third passes (1.20 in "
        "the runs before); they now take estimates of the passes from that reciprocal root, a few "
        "64-bit products, which settle the root as S + 1 when 2R > S and as S when the last "
        "pass's overshoot cannot reach the next unit, and the passes are worked out for the "
        "1.8 % of them that the estimates leave open. The odd work was bound by its count of "
        "instructions and its chain more than by the divider: with both divisions replaced by a "
        "stand-in of no cost, odd operands alone still took 17 ns a root. Working out both "
        "parities and picking one with masks stays slower (22 ns a root: the independent roots "
        "then no longer overlap). The defining rule runs on about one operand in two thousand."),
    "FormatReal(x, 2, 3)": (
        "At the edge (a median of about 0.95): the formatter takes its twelve digits through "
        "the format's own multiplications and divisions by powers of ten, where to_chars "
        "rounds exactly; the divisions now multiply by a reciprocal (about 6 % less)."),
    "TextToReal, word pool": (
        "Was at the edge (a median of about 1.45): the division by a power of ten multiplies by "
        "a reciprocal, the exact digit step stays in the reading loop and 10^0 is not "
        "scaled by (13.0 ns a word before, 10.5 after). What is left is the reading itself: "
        "one step per character, its end a branch on words that no predictor learns; "
        "from_chars reads eight digits at a time. Since then the reader scales inline (the "
        "powers of ten and their step in numbers/powers_of_ten.h) and its optional result "
        "starts as a copy of a whole constant outcome: set flag by flag it went out through "
        "a one-byte store read back as eight bytes, and a third of the reader's samples sat "
        "on that reload. Either alone gains little (inline with the old return, 1.66–1.74); "
        "together, in rounds interleaved with the reader before: 1.32–1.36 against "
        "1.40–1.44. Tried: eight digits at a time by SWAR, with the word read without going "
        "past its end (a zero-padded copy stalls the same way, and gathering a short word "
        "without a branch on its length takes more instructions than it saves: 2.3–4.5 ×), "
        "and the first 12 digits without the limit test (no gain). One word over and over "
        "shows where the time is: \"12\" 4.6 ns (from_chars 5.2), \"12.5\" 9.0 ns (7.3): "
        "the fraction's division by its power of ten through the reciprocal."),
    "indexed → 32-bit frame": (
        "The conversion is a widening of 16 indices, one permute on the 16 colours held in "
        "one 512-bit register and one 64-byte store (AVX-512; AVX2 and portable paths "
        "where the processor lacks it). The memset (glibc's rep stosb) writes its 1.2 MB "
        "without reading the lines first; every loop of vector stores pays that read: 64-byte "
        "stores of a constant alone measure 1.2–1.3 × the memset here. Tried: four steps a "
        "loop (no change), prefetching for writing (slower), non-temporal stores (2.3–2.5 ×), "
        "converting into a buffer in the first-level cache and copying it with rep movsb "
        "(2.0–2.5 ×), rep stosb first and the conversion over it (2.6–3.0 ×). Tried since, "
        "none taken: CLZERO before each 64-byte store (the zeroed line goes out to memory and "
        "the store waits for it: 9.5 ms a frame; 32 lines ahead 0.4 ms; CLZERO alone over "
        "the frame 13.4 µs, 1.6 ×); rep stosb in chunks of 1 to 64 KB, each converted over at "
        "once (2.3–3.1 ×: the chunk leaves the first two cache levels); rep movsb from "
        "buffers of 2 to 32 KB (the copy alone 1.3–1.7 ×, with the conversion 2.0–2.7 ×); "
        "non-temporal stores for one line in 2 to 64 (1.55–3.6 ×); prefetching the indices "
        "2 to 16 KB ahead, or the output lines with each hint, and CLWB after each line (no "
        "gain, or slower); the main menu's runs of one colour of at least 1024 pixels (a "
        "third of the frame) written by rep stosd: 1.40–1.44 × when the runs are known "
        "beforehand, 1.58–1.67 × when the conversion finds them, since reading their indices "
        "costs most of what the string store saves. Reading the 300 KB of indices is what "
        "separates the conversion from stores of a constant: the same loop reading one 4 KB "
        "block of indices over and over measures 1.3 ×. Converting each time in the "
        "direction opposite to the call before (the lines the last call left in the cache "
        "first) measured 1.22–1.6 ×, unsteadily, and gains only where the same buffer is "
        "converted again at once: not taken."),
    "page: PresentFrame": (
        "The page's conversion stores a block of 64 indices of one low nibble as 16 stores of "
        "its colour, a run of such blocks in one loop, and takes every other block through the "
        "128-bit shuffles (three table lookups and eight interleaving shuffles a 16 pixels), "
        "after holding four of its bytes (its ends and its middle) to its first; the frame's "
        "pixels start on a 64-byte boundary (the allocator's 8-byte one made every fourth "
        "16-byte store straddle a cache line: 12 % more). On the main menu, 85 % of whose "
        "blocks are of one colour, 14.5–15.5 µs under node where the shuffles alone took "
        "24–25 µs. Its blocks of one colour are stores alone, but 16 bytes is the widest "
        "store WebAssembly has, where the native figure is the AVX-512 path's one 64-byte "
        "store a 16 pixels. A frame with no block of one colour (each index (x + y) & 15, in "
        "the page's section for the record) takes 0–3 % longer than the shuffles alone into "
        "the same buffer. Tried: blocks of 32 (as fast on the menu, 9–12 % slower on a varied "
        "frame), of 16 (21 µs on the menu and 33 µs on a varied frame, without the look at "
        "four bytes) and of 128 (19 µs on the menu); the block's test as a comparison with "
        "its first byte's splat and all_true or bitmask in place of XOR, OR and any_true (the "
        "same within the noise); no scalar look at the block before its 64 bytes (a varied "
        "frame 25 % slower), its first and last bytes alone (random bytes 8–10 % slower: one "
        "block in 16 passes, and the branch mispredicts), or its first and last 8 bytes as "
        "words (20 µs on the menu); each block tested with a branch inside one loop: node's "
        "compiler then computes the three colour planes inside the loop, beside their only "
        "use (37 µs on a varied frame), so the last block always takes the shuffles and the "
        "loop's one exit follows them; the shuffles' loop of four not unrolled, or unrolled "
        "twice (a varied frame 4–8 % slower). Before "
        "this, with the shuffles alone: 32 pixels a loop (no change), the interleaving by "
        "shifts and masks (39–56 µs), the red plane widened in place of shuffled (27–29 µs), "
        "the portable pair table (52 µs) and a mix of it with the vectors (28–41 µs)."),
    "page: PresentFrame with putImageData": (
        "putImageData alone, on an opaque context as page.js makes its own ({ alpha: false }), "
        "takes about twice the native conversion (its figure is in the page's section; on a "
        "default context, which this benchmark used before, about four times): Chromium still "
        "copies the RGBA bytes into pixels of its own, a pass of its own over the 1.2 MB, so no "
        "2D canvas reaches the goal. Tried in its place, and measured in each run beside it: WebGL2, the 307 KB of "
        "index bytes straight from the program's memory into a one-byte texture and one quad "
        "through the 16 colours, which would spare the page the conversion and three quarters "
        "of the bytes. Headless Chromium here has only a software GL (SwiftShader under ANGLE's "
        "Vulkan; the same with --disable-gpu, as the tests launch it, with --use-angle=swiftshader "
        "--enable-unsafe-swiftshader, and with --in-process-gpu): 110–330 µs a frame with "
        "gl.finish(), the texture upload alone 65–105 µs, so the page keeps the 2D canvas. A "
        "WebCodecs VideoFrame of RGBX or BGRX bytes (nothing to premultiply) put with drawImage "
        "took over 1 ms. On a real GPU the WebGL way may well be the faster; nothing here can "
        "show it."),
    "page: DrawScreen/0": (
        "The main menu clears the frame and fills its panel with memset, which the page's "
        "build without WebAssembly's bulk-memory instructions ran as a loop of its own (1.66, "
        "worst round 1.75). The page and its benchmark driver are built with -mbulk-memory "
        "(every browser that runs the conversion's 128-bit vectors has it), where each memset "
        "is one memory.fill: 1.09–1.14 in every round since."),
}


def load(path):
    """One round: per benchmark, the time per operation of each repetition in
    ns, and the counters of its first repetition."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        name = b.get("run_name", b["name"]).removesuffix("/real_time")
        if b.get("error_occurred"):
            runs[name] = None
            continue
        ns = b["real_time"] * UNIT_NS[b.get("time_unit", "ns")] / (b.get("ops", 1.0) or 1.0)
        entry = runs.setdefault(name, {"reps": [], "counters": b})
        if entry is not None:
            entry["reps"].append(ns)
    return data.get("context", {}), runs


def figure_of(runs, name):
    """A benchmark's figure in one round: the median of its repetitions, for
    MPFR that of its faster mode."""
    entry = runs.get(name)
    if not entry or not entry["reps"]:
        return None
    reps = entry["reps"]
    if name.startswith("BM_Mpfr40_"):
        fastest = min(reps)
        reps = [r for r in reps if r <= fastest * FAST_MODE]
    return statistics.median(reps)


def across(rounds, name):
    """The median over the rounds of a benchmark's figure."""
    figures = [f for f in (figure_of(runs, name) for runs in rounds) if f is not None]
    return statistics.median(figures) if figures else None


def round_ratios(rounds, ours, reference):
    ratios = []
    for runs in rounds:
        a, b = figure_of(runs, ours), figure_of(runs, reference)
        if a is not None and b:
            ratios.append(a / b)
    return ratios


def lscpu():
    try:
        out = subprocess.run(["lscpu"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    return {k.strip(): v.strip() for k, v in (line.split(":", 1) for line in out.splitlines() if ":" in line)}


def clock_mhz():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("cpu MHz"):
                    return f"{float(line.split(':', 1)[1]):.0f} MHz"
    except (OSError, ValueError):
        pass
    return "unknown clock"


def processor():
    info = lscpu()
    flags = set(info.get("Flags", "").split())
    vectors = [f for f in VECTOR_FLAGS if f in flags]
    clock = info.get("CPU max MHz")
    clock = f"{float(clock):.0f} MHz" if clock else clock_mhz()
    return (f"{info.get('Model name', 'unknown processor')} (family {info.get('CPU family', '?')}, "
            f"model {info.get('Model', '?')}, {clock})", vectors)


def compiler(build):
    """The compiler and the flags of the benchmarked build, from its CMake cache."""
    cache = {}
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                m = re.match(r"^([A-Z_]+):[A-Z]+=(.*)$", line.strip())
                if m:
                    cache[m.group(1)] = m.group(2)
    except OSError:
        return "unknown compiler", "unknown flags"
    name = cache.get("CMAKE_CXX_COMPILER", "c++")
    try:
        version = subprocess.run([name, "--version"], capture_output=True, text=True).stdout.splitlines()[0]
    except (OSError, IndexError):
        version = os.path.basename(name)
    kind = cache.get("CMAKE_BUILD_TYPE", "")
    flags = " ".join(x for x in [cache.get("CMAKE_CXX_FLAGS", ""),
                                 cache.get(f"CMAKE_CXX_FLAGS_{kind.upper()}", "")] if x)
    static = "ON" in cache.get("ZDORAN_STATIC_RUNNERS", "")
    return version, f"{kind}: {flags}" + (", the runner linked -static-pie" if static else "")


def load_average():
    try:
        with open("/proc/loadavg", encoding="utf-8") as f:
            return ", ".join(f.read().split()[:3])
    except OSError:
        return "unknown"


def show_time(ns):
    if ns is None:
        return "—"
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} µs"
    return f"{ns:.2f} ns" if ns < 100 else f"{ns:.0f} ns"


def verdict(worst, limit):
    if worst is None:
        return "not measured"
    return "met" if worst <= limit else "**not met**"


# (measure, ours, reference, limit): each a ratio of two benchmarks of a round.
def goal_list():
    goals = []
    for op in ["Add", "Mul", "Div"]:
        goals.append((f"Real6 {op.lower()} throughput", f"BM_Real6_{op}", f"BM_Mpfr40_{op}", 0.4))
    for op in ["Add", "Mul", "Div"]:
        goals.append((f"Real6 {op.lower()} latency", f"BM_Real6_{op}_Latency", f"BM_Mpfr40_{op}_Latency", 0.75))
    goals.append(("Real6 sqrt throughput", "BM_Real6_Sqrt", "BM_Mpfr40_Sqrt", 1.0))
    for suffix, label in [("Even", "[1, 2)"), ("Odd", "[2, 4)"), ("Random", "random parity")]:
        goals.append((f"Real6 sqrt latency, {label}", f"BM_Real6_Sqrt_Latency_{suffix}",
                      f"BM_Mpfr40_Sqrt_Latency_{suffix}", 1.5))
    goals.append(("FormatReal(x, 2, 3)", "BM_FormatReal", "BM_ToChars3", 1.0))
    goals.append(("TextToReal, word pool", "BM_TextToReal", "BM_FromChars", 1.5))
    goals.append(("indexed → 32-bit frame", "BM_PresentFrame", "BM_MemsetFrame32", 1.5))
    goals.append(("whole headless session", "BM_HeadlessSession", "BM_TrivialProcess", 2.5))
    for key, screen in enumerate(SCREEN_NAMES):
        goals.append((f"drawing the {screen}", f"BM_DrawScreen/{key}", "BM_MemsetFrame", 15.0))
    return goals


# The page's cases shown for the record, beside the goals' rows but with no
# goal of their own: the frame conversion where no block has one colour.
WEB_RECORD = {"PresentVariedFrame": "PresentFrame, no block of one colour"}


def web_rows(web, browser, record=False):
    """Rows of (case, native ns, page ns, where, ratios per round) from
    `make bench-web`: each of its rounds runs both builds, one between the
    other's two runs. The goals' cases, or with `record` those shown for
    the record."""
    rows = []
    if web:
        native, wasm = web["figures"]["native"], web["figures"]["wasm"]
        for name in native:
            if name in wasm and (name in WEB_RECORD) == record:
                ratios = web.get("ratios", {}).get(name) or [wasm[name]["ns"] / native[name]["ns"]]
                rows.append((WEB_RECORD.get(name, name), native[name]["ns"], wasm[name]["ns"], "node", ratios))
    if browser and not record:
        for name, case in browser["figures"].items():
            rows.append((name, case["native_ns"], case["ns"], "Chromium", case["ratios"]))
    return rows


def render(rounds, context, web, browser, build, load_before):
    out = []
    add = out.append
    add("# Benchmarks")
    add("")
    add("Each of our routines beside its references, measured in the same run; every goal is a "
        "ratio of two figures of that run. `make bench` builds the benchmarks and runs them "
        f"{len(rounds)} times (rounds), pinned to one core, each round with every benchmark's "
        "repetitions interleaved in random order, and regenerates this page with "
        "`bench/report.py`; `make bench-web` runs the page's benchmarks (below), whose last "
        "figures the page takes in as well. A figure is real time per operation, the median of "
        "a round's repetitions (for MPFR, of those in its faster mode: within 25 % of its "
        "fastest repetition, since some of its benchmarks run in two modes); a goal's ratio is "
        "taken in each round, and a goal is met when every round meets it.")
    add("")
    date = context.get("date") or datetime.datetime.now().isoformat(timespec="seconds")
    cores = context.get("num_cpus") or os.cpu_count()
    reps = max((len(f["reps"]) for runs in rounds for f in runs.values() if f), default=0)
    cpu, vectors = processor()
    version, flags = compiler(build)
    add(f"Run of {date} on {cpu}, {cores} cores shared with other work; vector extensions "
        f"{', '.join(vectors) or 'none'}. Load average {load_before} before the run and "
        f"{load_average()} after it. {len(rounds)} rounds of {reps} repetitions of each "
        f"benchmark, each after a warm-up. Built by {version}, {flags}.")
    add("")

    add("## Goals")
    add("")
    add("| measure | ours | reference | ratio, median of rounds | worst round | goal | |")
    add("|---|---|---|---|---|---|---|")
    missed = []
    for measure, ours, reference, limit in goal_list():
        ratios = round_ratios(rounds, ours, reference)
        worst = max(ratios) if ratios else None
        median = statistics.median(ratios) if ratios else None
        add(f"| {measure} | `{ours}` {show_time(across(rounds, ours))} "
            f"| `{reference}` {show_time(across(rounds, reference))} "
            f"| {'—' if median is None else f'{median:.2f}'} | {'—' if worst is None else f'{worst:.2f}'} "
            f"| ≤ {limit:g} | {verdict(worst, limit)} |")
        if worst is not None and worst > limit:
            missed.append(measure)
    rss = [runs["BM_HeadlessSession"]["counters"].get("max_rss_kb") for runs in rounds
           if runs.get("BM_HeadlessSession")]
    rss = max(rss) if rss else None
    rss_shown = f"{rss / 1024:.1f} MB" if rss is not None else "—"
    add(f"| peak memory, headless session | max RSS {rss_shown} | — | — | — | < 8 MB "
        f"| {verdict(rss, SESSION_RSS_LIMIT_KB)} |")
    for name, native, page, where, ratios in web_rows(web, browser):
        worst = max(ratios)
        add(f"| page ({where}): {name} | {show_time(page)} | native {show_time(native)} "
            f"| {statistics.median(ratios):.2f} | {worst:.2f} | ≤ 1.5 | {verdict(worst, 1.5)} |")
        if worst > 1.5:
            missed.append(f"page: {name}")
    if not web:
        add("| page: wasm / native | — | — | — | — | ≤ 1.5 | not measured (`make bench-web`) |")
    add("")
    for measure in missed:
        note = NOTES.get(measure)
        if note:
            add(f"- **{measure}**: {note}")
    if missed:
        add("")
    add("The window's idle load, start-up time and memory are measured with the window, not here.")
    add("")
    add("## What each comparison measures")
    add("")
    add("- Arithmetic throughput: 4096 independent operations on varied operands (exponents "
        "within ±20 binades of 1, random fractions and signs) from one array into another; "
        "the out-of-order core overlaps operations, so this is the cost per operation in bulk, "
        "call and loop included. MPFR is called on its own values at 40 bits, rounding to "
        "nearest; it does more (any precision, flags, exponent range), and it does not do our "
        "rounding, so it is a yardstick of speed, not of results.")
    add("- Latency: a chain in which each result is the next operand, pairs of operands undoing "
        "each other so that values stay varied; this is the time of one operation when nothing "
        "overlaps it. The square root's chains set the exponent back after each step and XOR a "
        "varied pattern into the top 16 fraction bits, one chain in [1, 2) and one in [2, 4), "
        "since the root does different work in the two, and one that goes to either binade at "
        "random at each step, as the calculators' roots of sums of squares do.")
    add("- `FormatReal` against `std::to_chars(fixed, 3)` on the same 1024 values as doubles: "
        "both produce the same kind of text, but `FormatReal` takes its 12 digits through the "
        "format's own scaling by powers of ten, as its rules require, where `to_chars` rounds "
        "exactly; `snprintf(\"%.3f\")` is listed for scale only.")
    add("- `TextToReal` against `std::from_chars` on the same pool of 1024 words drawn like a "
        "user's (whole numbers, decimals, leading zeros, exponents, signs) in an order no branch "
        "predictor learns; `from_chars` reads to a double, `TextToReal` to a Real6 by the "
        "format's own steps. `strtod` is listed for scale only.")
    add("- The frame conversion (`RenderScreen` of the main menu's picture, in the window's byte "
        "order, into a page-aligned "
        "32-bit buffer) against a memset of the same 1.2 MB buffer: the floor of writing that "
        "output, with nothing read or computed. The memcpy of a 32-bit frame, the old reference, "
        "also reads 1.2 MB (four times what the conversion reads) and is listed for scale.")
    add("- Screens: every call of a screen, its measurements read as typed, on a host that never "
        "pauses, against a memset of the indexed frame; this shows the drawing's cost in frames, "
        "not any one primitive.")
    add("- The headless session: the whole program from countdown to farewell as a process, "
        "against a process that only starts and ends; it includes loading and linking.")
    add("- The page: the same screens and conversion timed by one small driver "
        "(`bench/web/driver.cpp`) built as the page is built (emscripten, -O3, JavaScript "
        "exceptions, suspendable calls, bulk memory, 128-bit vectors for the conversion) and run under "
        "node, against the same driver built natively as the program is. Its frame case takes the "
        "whole way from the main menu's frame to the canvas's bytes (the RGBA conversion, into "
        "a buffer on a 64-byte boundary as the page's); the page's conversion stores blocks of "
        "one colour at once, so beside it, for the record and with no goal, the same way from "
        "a frame with no block of one colour (each pixel's index (x + y) & 15). The same driver "
        "also runs in a Chromium page (`tests/web/frame_bench.js`), where its frame case puts "
        "the bytes on a canvas with `putImageData` straight from the program's memory, as the "
        "page does, into a 2D context made with the page's options (`{ alpha: false }`); that "
        "figure is held to the native conversion alone. Beside it, for the "
        "record, the way tried in its place: the frame's index bytes, straight from the "
        "program's memory, into a one-byte-a-pixel WebGL2 texture and one quad through the 16 "
        "colours, each frame followed by `gl.finish()` so that the GPU process's drawing is "
        "inside the figure, its picture held to the conversion's first.")
    add("")

    add("## Arithmetic, ns per operation")
    add("")
    add("| op | " + " | ".join(SUBJECTS) + " | " + " | ".join(s + " latency" for s in SUBJECTS) + " |")
    add("|---" * (1 + 2 * len(SUBJECTS)) + "|")
    for op in OPS:
        suffixes = ["_Latency_Even", "_Latency_Odd", "_Latency_Random"] if op == "Sqrt" else ["_Latency"]
        for suffix in suffixes:
            label = op + {"_Latency_Even": " [1, 2)", "_Latency_Odd": " [2, 4)",
                          "_Latency_Random": " random parity"}.get(suffix, "")
            cells = [show_time(across(rounds, f"BM_{s}_{op}")) for s in SUBJECTS]
            cells += [show_time(across(rounds, f"BM_{s}_{op}{suffix}")) for s in SUBJECTS]
            add(f"| {label} | " + " | ".join(cells) + " |")
    add("")
    add(f"The square root by its defining iteration alone: `BM_Real6_SqrtIteration` "
        f"{show_time(across(rounds, 'BM_Real6_SqrtIteration'))}, latency "
        f"{show_time(across(rounds, 'BM_Real6_SqrtIteration_Latency_Even'))} in [1, 2) and "
        f"{show_time(across(rounds, 'BM_Real6_SqrtIteration_Latency_Odd'))} in [2, 4). "
        "`CheckedSqrt` gives the same bits from an integer square root.")
    add("")

    add("## Text")
    add("")
    add("| benchmark | per conversion |")
    add("|---|---|")
    for name in ["BM_FormatReal", "BM_ToChars3", "BM_Snprintf3f",
                 "BM_TextToReal", "BM_FromChars", "BM_Strtod"]:
        add(f"| `{name}` | {show_time(across(rounds, name))} |")
    add("")

    add("## Screens and frames")
    add("")
    add("| benchmark | time |")
    add("|---|---|")
    for key, screen in enumerate(SCREEN_NAMES):
        add(f"| `BM_DrawScreen/{key}` ({screen}) | {show_time(across(rounds, f'BM_DrawScreen/{key}'))} |")
    for name in ["BM_MemsetFrame", "BM_PresentFrame", "BM_MemsetFrame32", "BM_MemcpyFrame"]:
        add(f"| `{name}` | {show_time(across(rounds, name))} |")
    add("")

    add("## Processes")
    add("")
    add("Peak memory is that of one more run started through `bench-peak-rss`; the "
        "trivial program's figure is the floor of that measurement.")
    add("")
    add("| benchmark | time | peak RSS |")
    add("|---|---|---|")
    for name in ["BM_HeadlessSession", "BM_TrivialProcess"]:
        kbs = [runs[name]["counters"].get("max_rss_kb") for runs in rounds if runs.get(name)]
        kb = max(kbs) if kbs else None
        add(f"| `{name}` | {show_time(across(rounds, name))} | "
            f"{f'{kb / 1024:.1f} MB' if kb is not None else '—'} |")
    add("")
    add("The session is that of the runner as `make build` links it (static-pie, with "
        "ZDORAN_STATIC_RUNNERS on); the Debian package links its programs as Debian links "
        "every program, dynamically and with its hardening flags (`debian/rules`), so its "
        "runner starts more slowly than this one and is not in these figures.")
    add("")

    add("## The page")
    add("")
    if web:
        add(f"`make bench-web`: {web['rounds']} rounds, each running the builds in the order "
            f"{', '.join(web.get('order', ['native', 'wasm']))}, {web['repetitions']} repetitions a "
            f"run, pinned to core {web['cpu']} (load average {web['load']} at the end). A case's "
            "figure in a round is the median of every repetition of its build's runs in that round, "
            "and a ratio is taken in each round; a figure shown is the median of every repetition.")
        add("")
        native, wasm = web["figures"]["native"], web["figures"]["wasm"]
        if "PresentVariedFrame" in wasm and "PresentFrame" in wasm:
            add("For the record, beside the main menu's frame (the page's conversion "
                f"{show_time(wasm['PresentFrame']['ns'])}, the native one "
                f"{show_time(native['PresentFrame']['ns'])}): a frame with no block of one colour, each "
                "pixel's index (x + y) & 15, where the page's conversion finds no run to store at once: "
                f"{show_time(wasm['PresentVariedFrame']['ns'])} in the page, "
                f"{show_time(native['PresentVariedFrame']['ns'])} native.")
            add("")
    if browser:
        where = f", Chromium on cores {browser['cpus']}" if "cpus" in browser else ""
        order = ("the native driver, the page's and the native driver again"
                 if browser.get("order") == ["native", "page", "native"] else "the native driver then the page's")
        add(f"In Chromium ({browser['browser']}): {browser['rounds']} rounds, each {order}, "
            f"{browser['repetitions']} repetitions each{where} (load average {browser['load']} at the end).")
        for name, case in browser["figures"].items():
            if "put_ns" in case:
                add("")
                add(f"{name}: in the page the RGBA conversion takes {show_time(case['conversion_ns'])} "
                    f"and putImageData alone {show_time(case['put_ns'])}.")
        for name, case in browser.get("tried", {}).items():
            add("")
            add(f"Tried in place of the 2D canvas, not the page's way: {name}, "
                f"{show_time(case['ns'])} a frame, {statistics.median(case['ratios']):.2f} × the native "
                f"conversion (worst round {max(case['ratios']):.2f}), on {case['renderer']}.")
        add("")
    rows = web_rows(web, browser)
    record = web_rows(web, browser, record=True)
    if rows:
        add("| case | native | page | where | page / native, median of rounds | worst round |")
        add("|---|---|---|---|---|---|")
        shown = [(row[0], row) for row in rows] + [(f"{row[0]} (for the record, no goal)", row) for row in record]
        for name, (_, native, page, where, ratios) in shown:
            add(f"| {name} | {show_time(native)} | {show_time(page)} | {where} "
                f"| {statistics.median(ratios):.2f} | {max(ratios):.2f} |")
    else:
        add("Not measured in this run: `make bench-web` writes the figures this section shows.")
    add("")
    return "\n".join(out)


def read_json(path):
    if not path or not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", nargs="+", required=True, help="Google Benchmark's JSON, one a round")
    parser.add_argument("--readme", default=os.path.join(os.path.dirname(__file__), "README.md"))
    parser.add_argument("--web", help="bench/web/run.py's JSON")
    parser.add_argument("--browser", help="tests/web/frame_bench.js's JSON")
    parser.add_argument("--build", default="build", help="the benchmarked build, for its compiler and flags")
    parser.add_argument("--load-before", default="unknown")
    args = parser.parse_args()
    loaded = [load(path) for path in args.rounds]
    rounds = [runs for _, runs in loaded]
    text = render(rounds, loaded[0][0], read_json(args.web), read_json(args.browser), args.build, args.load_before)
    with open(args.readme, "w", encoding="utf-8") as f:
        f.write(text)
    # The goals on the console too.
    start = text.index("## Goals")
    print(text[start:text.index("## What each comparison")].rstrip())
    return 0


if __name__ == "__main__":
    sys.exit(main())
