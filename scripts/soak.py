#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Random-key soak of zdoran-headless.

Drives the headless runner through many random but plausible sessions
(menu choices, numbers good and bad, blank lines, editing keys, extended
keys, raw codes, pauses, Ctrl-Break) and tallies how they end. A run fails
the soak if it crashes, outlives its time bound, ends with a status the
program never uses (4 included: an output that could not be written), or
writes anything to standard output but the run-time error report that its
status calls for. A sanitizer's finding fails it too: in the sanitized
build it ends a run with 86 (address, leak) or 87 (undefined behaviour),
and its report on standard error is looked for whatever the status; the
graphics device's error (1) counts only for a run without graphics. Every 10th run also writes a trace and a screenshot,
which must be whole: the trace ending in Exit with the status (or, when the
keys ran out, in no Exit at all), the screenshot a PNG to its last chunk.

    scripts/soak.py --runner build/zdoran-headless [--runs 5000] [--seed 1]
"""

import argparse
import collections
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile
import time

# 3: the script ran out while the program waited for a key.
ALLOWED = {0, 1, 3, 106, 200, 205, 207, 255}
RUN_TIME_ERRORS = {106, 200, 205, 207}
ENDINGS = {
    0: "orderly end (Esc at the prompt, or the farewell)",
    1: "graphics device error",
    3: "waiting for a key (script used up)",
    106: "run-time error 106 (not a number)",
    200: "run-time error 200",
    205: "run-time error 205 (overflow)",
    207: "run-time error 207",
    255: "Ctrl-Break",
    86: "NOT ALLOWED: address sanitizer finding",
    87: "NOT ALLOWED: undefined behaviour finding",
}
SANITIZER_FINDINGS = {86: "address sanitizer finding", 87: "undefined behaviour finding"}
SANITIZER_REPORT = re.compile(rb"ERROR: (Address|Leak)Sanitizer|runtime error: |SUMMARY: \w+Sanitizer")
REPORT = re.compile(rb"Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}!\r\n")

EDITING = ["<Backspace>", "<Esc>", "<Ctrl-A>", "<Ctrl-S>", "<Ctrl-D>", "<Ctrl-F>"]
EXTENDED = ["<Up>", "<Down>", "<Left>", "<Right>", "<Home>", "<End>", "<PgUp>", "<PgDn>",
            "<Ins>", "<Del>", "<F1>", "<F5>", "<F10>", "<Alt-X>", "<Alt-N>", "<Alt-1>"]
JUNK_WORDS = ["1,5", "abc", "1e", "1e+", "--1", "1.5.2", "$10", "12a", "0x10", "+", "-", "e5", "1e5x",
              "1e$G", "1e39", "1e-64", "2e38", "9" * 40, "ö", "½"]
HUGE_WORDS = ["1e38", "1.7e38", "1e20", "123456789012345678901234567890", "1e$1F", "99999999999e27"]


def random_number(rng):
    kind = rng.random()
    if kind < 0.35:
        return str(rng.randint(0, 1000))
    if kind < 0.55:
        return "%s%d.%d" % (rng.choice(["", "-", "+"]), rng.randint(0, 999), rng.randint(0, 99999))
    if kind < 0.65:
        return "%d%s%s%d" % (rng.randint(1, 99), rng.choice("eE"), rng.choice(["", "+", "-"]), rng.randint(0, 40))
    if kind < 0.75:
        return rng.choice(HUGE_WORDS)
    if kind < 0.85:
        return rng.choice(JUNK_WORDS)
    if kind < 0.92:
        return rng.choice([".", "-.", "-0", ".5", "5.", "1e-50", "0.0005", "9.9995"])
    return "".join(rng.choice("0123456789.-+eE$ ,x") for _ in range(rng.randint(1, 12)))


def typed_line(rng):
    """One answer to a prompt: words, blanks, editing keys, then Enter."""
    parts = []
    if rng.random() < 0.1:
        parts.append("<Enter>")  # a blank line first
    if rng.random() < 0.2:
        parts.append(" " * rng.randint(1, 3))
    parts.append(random_number(rng).replace("<", "<lt>"))
    for _ in range(rng.choice([0, 0, 0, 1, 2])):
        extra = rng.random()
        if extra < 0.4:
            parts.append(rng.choice(EDITING))
        elif extra < 0.7:
            parts.append(rng.choice(EXTENDED))
        elif extra < 0.85:
            parts.append("<0x%02X>" % rng.randint(0, 255))
        else:
            parts.append(" " + random_number(rng).replace("<", "<lt>"))
    parts.append("<Enter>")
    return "".join(parts)


def session(rng):
    """A whole session as a key script; returns the script text."""
    keys = []
    now = 0

    def later():
        nonlocal now
        if rng.random() < 0.1:
            now += rng.randint(1, 5000)
            keys.append("<at %d>" % now)

    intro = rng.random()
    if intro < 0.05:
        keys.append("<Esc>")
    elif intro < 0.08:
        keys.append("<Ctrl-Break>")
    else:
        keys.append(rng.choice(["<Enter>", "<Enter>", "x", "<F1>", " "]))
    for _ in range(rng.randint(0, 4)):
        later()
        choice = rng.random()
        if choice < 0.8:
            keys.append(str(rng.randint(1, 8)))
        elif choice < 0.9:
            keys.append(rng.choice(["0", "a", "<Enter>", "<Up>", "<Esc>"]))
        else:
            keys.append("<Ctrl-Break>")
        for _ in range(rng.randint(0, 4)):
            later()
            keys.append(typed_line(rng))
            if rng.random() < 0.02:
                keys.append("<Ctrl-Break>")
    ending = rng.random()
    if ending < 0.5:
        keys.append("9")
    elif ending < 0.6:
        keys.append("<Ctrl-Break>")
    return "\n".join(keys) + "\n"


PNG_END = b"\x00\x00\x00\x00IEND\xaeB`\x82"


def outputs_problem(folder, status):
    """What is wrong with a run's trace and screenshot, or None."""
    try:
        with open(os.path.join(folder, "trace"), "rb") as f:
            trace = f.read()
        with open(os.path.join(folder, "shot.png"), "rb") as f:
            shot = f.read()
    except OSError as e:
        return "an output is missing: %s" % e
    lines = trace.split(b"\n")
    if lines[-1] != b"":
        return "the trace is cut mid-line: %r" % lines[-1][-40:]
    exits = [line for line in lines if line.startswith(b"Exit(")]
    expected = [] if status == 3 else [b"Exit(%d)" % status]
    if exits != expected or (expected and lines[-2] != expected[0]):
        return "the trace's Exit lines are %r" % exits
    if not shot.startswith(b"\x89PNG\r\n\x1a\n") or not shot.endswith(PNG_END):
        return "the screenshot is no whole PNG (%d bytes)" % len(shot)
    return None


def run_one(runner, index, seed, bound, no_graphics):
    rng = random.Random("%d/%d" % (seed, index))
    script = session(rng)
    args = [runner, "--keys", "-"]
    if no_graphics:
        args.append("--no-graphics")
    with tempfile.TemporaryDirectory(prefix="zdoran-soak-") as folder:
        with_outputs = index % 10 == 0
        if with_outputs:
            args += ["--trace", os.path.join(folder, "trace"), "--screenshot", os.path.join(folder, "shot.png")]
        start = time.monotonic()
        try:
            done = subprocess.run(args, input=script.encode("utf-8"), capture_output=True, timeout=bound)
        except subprocess.TimeoutExpired:
            return index, script, None, b"", time.monotonic() - start, "ran past %g s" % bound
        elapsed = time.monotonic() - start
        status = done.returncode
        problem = ending_problem(status, done, no_graphics)
        if not problem and with_outputs:
            problem = outputs_problem(folder, status)
    return index, script, status, done.stdout, elapsed, problem and "status %d: %s" % (status, problem)


def ending_problem(status, done, no_graphics):
    """What is wrong with a run's status and standard output, or None."""
    if status < 0:
        return "killed by signal %d" % -status
    report = SANITIZER_REPORT.search(done.stderr)
    if status in SANITIZER_FINDINGS or report:
        first = done.stderr.decode("utf-8", "replace").strip().splitlines()
        return "%s: %s" % (SANITIZER_FINDINGS.get(status, "sanitizer finding"),
                           next((line for line in first if SANITIZER_REPORT.search(line.encode())), ""))
    if status == 1 and not no_graphics:
        return "the graphics device's error in a run with graphics"
    if status not in ALLOWED:
        return done.stderr.decode("utf-8", "replace").strip()
    if status in RUN_TIME_ERRORS:
        m = REPORT.fullmatch(done.stdout)
        if not m or int(m.group(1)) != status or b" at 0000:0000!" in done.stdout:
            return "standard output %r" % done.stdout
    elif done.stdout:
        return "standard output %r" % done.stdout
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runner", default="build/zdoran-headless")
    parser.add_argument("--runs", type=int, default=5000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--bound", type=float, default=20.0, help="seconds one run may take")
    parser.add_argument("--jobs", type=int, default=max(1, min(8, (os.cpu_count() or 2) - 4)))
    parser.add_argument("--failures", default="soak-failures", help="where failing scripts are kept")
    options = parser.parse_args()
    if not os.access(options.runner, os.X_OK):
        sys.exit("soak: no runner at %s" % options.runner)

    tally = collections.Counter()
    failures = []
    slowest = (0.0, None)
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        futures = [pool.submit(run_one, options.runner, i, options.seed, options.bound, i % 50 == 49)
                   for i in range(options.runs)]
        for future in concurrent.futures.as_completed(futures):
            index, script, status, _, elapsed, problem = future.result()
            tally[status if status is not None else "timeout"] += 1
            if elapsed > slowest[0]:
                slowest = (elapsed, index)
            if problem:
                failures.append((index, problem, script))
    total = time.monotonic() - started

    print("soak: %d runs (seed %d) in %.1f s with %d jobs" % (options.runs, options.seed, total, options.jobs))
    print("| status | ending | runs |")
    print("|---|---|---|")
    for status in sorted(tally, key=lambda s: (isinstance(s, str), s if isinstance(s, int) else 0)):
        print("| %s | %s | %d |" % (status, ENDINGS.get(status, "NOT ALLOWED"), tally[status]))
    print("slowest run: #%s, %.3f s" % (slowest[1], slowest[0]))
    if failures:
        os.makedirs(options.failures, exist_ok=True)
        for index, problem, script in sorted(failures):
            path = os.path.join(options.failures, "run%05d.keys" % index)
            with open(path, "w", encoding="utf-8") as f:
                f.write(script)
            print("FAILED run #%d: %s (script in %s)" % (index, problem, path), file=sys.stderr)
        sys.exit(1)
    print("no run crashed, hung or ended outside the program's statuses")


if __name__ == "__main__":
    main()
