#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Puts small faults into the program one at a time and sees whether the fast
tests notice.

Each mutant of scripts/mutants.txt is applied to a private copy of the tree
(build/mutants/wN/src; the checkout itself is never written, so an
interrupted run leaves it as it was), built incrementally in that copy's own
build folder, and the unit and golden tests run there until the first
failure. A mutant that no test notices survives; the run ends with the kill
rate, the rate per layer and each survivor's diff.

    scripts/mutate.py                     every mutant, 4 workers
    scripts/mutate.py --only src/numbers  mutants of files under these paths
    scripts/mutate.py --pick 12 40        mutants 12 and 40 alone
    scripts/mutate.py --list              the mutants, without running them

The long proof tests (label proof) stay out: the unit tests of the same code
cover it in a fraction of the time.
"""

import argparse
import concurrent.futures
import difflib
import os
import queue
import shutil
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MUTANTS = ROOT / "scripts" / "mutants.txt"
LAYERS = [("src/numbers/", "numbers"), ("src/device/", "device"), ("src/shapes/", "shapes"),
          ("src/flow/", "flow"), ("src/runtime/", "runtime"), ("src/app/", "hosts")]
STOPPING = threading.Event()
TEST_TIMEOUT = 60   # seconds a test may take before the mutant counts as hanging (killed)
BUILD_TIMEOUT = 600


@dataclass
class Mutant:
    number: int
    path: str        # relative to the root
    before: str      # the text replaced, as it stands in the file
    after: str
    occurrence: int  # which occurrence of `before` (1-based)
    line: int        # where the list names it, for messages
    outcome: str = ""
    detail: str = ""
    diff: str = field(default="", repr=False)

    @property
    def layer(self):
        for prefix, name in LAYERS:
            if self.path.startswith(prefix):
                return name
        return "other"

    def title(self):
        return f"#{self.number} {self.path}: `{self.before}` -> `{self.after}`"


def unescape(text):
    return text.replace("\\n", "\n").replace("\\t", "\t").replace("\\`", "`")


def parse_mutants(path):
    """Lines `FILE: `BEFORE` -> `AFTER``, optionally followed by `@N` for the
    N-th occurrence of BEFORE; `#` starts a comment line. In BEFORE and
    AFTER, \\n is a line break and \\` a backquote."""
    mutants = []
    for line_number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        file_part, sep, rest = line.partition(": `")
        if not sep:
            raise SystemExit(f"{path}:{line_number}: expected FILE: `BEFORE` -> `AFTER`")
        rest = "`" + rest
        occurrence = 1
        if " @" in rest[rest.rfind("`"):]:
            rest, _, number = rest.rpartition(" @")
            occurrence = int(number)
        parts = split_quoted(rest)
        if len(parts) != 2:
            raise SystemExit(f"{path}:{line_number}: expected `BEFORE` -> `AFTER`")
        mutants.append(Mutant(len(mutants) + 1, file_part.strip(), unescape(parts[0]), unescape(parts[1]),
                              occurrence, line_number))
    return mutants


def split_quoted(text):
    """`a` -> `b` into [a, b], honouring \\` inside the quotes."""
    parts, i = [], 0
    while i < len(text):
        if text[i] != "`":
            i += 1
            continue
        j = i + 1
        while j < len(text) and (text[j] != "`" or text[j - 1] == "\\"):
            j += 1
        parts.append(text[i + 1:j])
        i = j + 1
    return parts


def mutated_text(mutant, original):
    """The file's text with the mutant applied, or None when the text to
    replace is not there (the list is out of date)."""
    at = -1
    for _ in range(mutant.occurrence):
        at = original.find(mutant.before, at + 1)
        if at < 0:
            return None
    return original[:at] + mutant.after + original[at + len(mutant.before):]


def tracked_files():
    out = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, check=True, capture_output=True).stdout
    return [name for name in out.decode().split("\0") if name]


def sync_tree(destination):
    """Copies the checkout's tracked files, as they are now, into
    destination; a file whose content is already there is left alone, so
    that the worker's build stays incremental."""
    for name in tracked_files():
        source = ROOT / name
        if not source.is_file():
            continue
        target = destination / name
        data = source.read_bytes()
        if target.is_file() and target.read_bytes() == data:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)


class Worker:
    def __init__(self, base, index):
        self.src = base / f"w{index}" / "src"
        self.build = base / f"w{index}" / "build"

    def prepare(self):
        self.src.mkdir(parents=True, exist_ok=True)
        sync_tree(self.src)
        if not (self.build / "CMakeCache.txt").exists():
            run(["cmake", "-S", str(self.src), "-B", str(self.build), "-DCMAKE_BUILD_TYPE=Release",
                 "-DZDORAN_WINDOW=OFF"], BUILD_TIMEOUT, check=True)
        result = self.make()
        if result.returncode != 0:
            raise SystemExit(f"the unchanged tree does not build in {self.build}:\n{tail(result)}")
        result = self.tests()
        if result.returncode != 0:
            raise SystemExit(f"the unchanged tree fails its tests in {self.build}:\n{tail(result)}")

    def make(self):
        return run(["cmake", "--build", str(self.build), "-j1"], BUILD_TIMEOUT)

    def tests(self):
        return run(["ctest", "--test-dir", str(self.build), "-L", "unit|golden", "-LE", "proof",
                    "--stop-on-failure", "--timeout", str(TEST_TIMEOUT), "-j1"], BUILD_TIMEOUT)

    def try_mutant(self, mutant):
        path = self.src / mutant.path
        original = path.read_text(encoding="utf-8")
        changed = mutated_text(mutant, original)
        if changed is None:
            mutant.outcome, mutant.detail = "stale", "the text to replace is not in the file"
            return mutant
        mutant.diff = "".join(difflib.unified_diff(original.splitlines(True), changed.splitlines(True),
                                                   "a/" + mutant.path, "b/" + mutant.path, n=1))
        try:
            path.write_text(changed, encoding="utf-8")
            built = self.make()
            if built.returncode != 0:
                mutant.outcome, mutant.detail = "unbuilt", first_error(built)
                return mutant
            tested = self.tests()
            if tested.returncode != 0:
                mutant.outcome, mutant.detail = "killed", first_failure(tested)
            else:
                mutant.outcome = "survived"
        finally:
            path.write_text(original, encoding="utf-8")
        return mutant


def run(command, timeout, check=False):
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    if check and result.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed:\n{tail(result)}")
    return result


def tail(result, lines=30):
    return "\n".join((result.stdout + result.stderr).splitlines()[-lines:])


def first_error(result):
    for line in (result.stdout + result.stderr).splitlines():
        if "error" in line:
            return line.strip()
    return "does not build"


def first_failure(result):
    for line in result.stdout.splitlines():
        if "***" in line or "(Failed)" in line or "(Timeout)" in line:
            return " ".join(line.split()[2:5]) if ":" in line else line.strip()
    return "a test failed"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", nargs="+", metavar="PATH", help="only the mutants of files under these paths")
    parser.add_argument("--pick", nargs="+", type=int, metavar="N", help="only these mutants, by number")
    parser.add_argument("--jobs", type=int, default=4, help="workers, each with its own copy and build (at most 4)")
    parser.add_argument("--list", action="store_true", help="print the mutants and stop")
    parser.add_argument("--mutants", type=Path, default=MUTANTS, help="the list of mutants")
    parser.add_argument("--work", type=Path, default=ROOT / "build" / "mutants", help="where the copies are built")
    args = parser.parse_args()
    jobs = max(1, min(args.jobs, 4))

    mutants = parse_mutants(args.mutants)
    if args.only:
        wanted = [os.path.relpath(Path(p).resolve(), ROOT) for p in args.only]
        mutants = [m for m in mutants if any(m.path == w or m.path.startswith(w.rstrip("/") + "/") for w in wanted)]
    if args.pick:
        mutants = [m for m in mutants if m.number in set(args.pick)]
    for m in mutants:
        if not (ROOT / m.path).is_file():
            raise SystemExit(f"{args.mutants}:{m.line}: no file {m.path}")
        if mutated_text(m, (ROOT / m.path).read_text(encoding="utf-8")) is None:
            raise SystemExit(f"{args.mutants}:{m.line}: `{m.before}` is not in {m.path} "
                             f"(occurrence {m.occurrence})")
    if args.list:
        for m in mutants:
            print(m.title())
        return 0
    if not mutants:
        raise SystemExit("no mutants to run")

    # Ctrl-C stops the workers' processes; every worker puts its file back
    # on the way out, and the checkout was never touched.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    workers = [Worker(args.work, i) for i in range(min(jobs, len(mutants)))]
    started = time.monotonic()
    print(f"preparing {len(workers)} worker copies in {args.work} ...", flush=True)
    with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
        list(pool.map(Worker.prepare, workers))

    pending = queue.Queue()
    for m in mutants:
        pending.put(m)
    done = []

    def work(worker):
        while not STOPPING.is_set():
            try:
                m = pending.get_nowait()
            except queue.Empty:
                return
            worker.try_mutant(m)
            done.append(m)
            print(f"[{len(done)}/{len(mutants)}] {m.outcome:8} {m.title()}"
                  + (f"  ({m.detail})" if m.detail and m.outcome != "killed" else ""), flush=True)

    with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
        try:
            for f in [pool.submit(work, w) for w in workers]:
                f.result()
        except KeyboardInterrupt:
            STOPPING.set()
            raise

    report(mutants, time.monotonic() - started)
    return 1 if any(m.outcome == "survived" for m in mutants) else 0


def report(mutants, seconds):
    built = [m for m in mutants if m.outcome in ("killed", "survived")]
    killed = [m for m in built if m.outcome == "killed"]
    print(f"\n{len(mutants)} mutants, {len(built)} built, {len(killed)} killed "
          f"({rate(len(killed), len(built))}), {len(mutants) - len(built)} not built; {seconds / 60:.1f} minutes")
    print("\n| layer | mutants | built | killed | rate |\n|---|---|---|---|---|")
    for _, name in LAYERS:
        mine = [m for m in mutants if m.layer == name]
        if not mine:
            continue
        b = [m for m in mine if m.outcome in ("killed", "survived")]
        k = [m for m in b if m.outcome == "killed"]
        print(f"| {name} | {len(mine)} | {len(b)} | {len(k)} | {rate(len(k), len(b))} |")
    for m in mutants:
        if m.outcome == "survived":
            print(f"\nsurvived: {m.title()}\n{m.diff}", end="")
    for m in mutants:
        if m.outcome in ("unbuilt", "stale"):
            print(f"\n{m.outcome}: {m.title()} ({m.detail})")


def rate(part, whole):
    return f"{100 * part / whole:.1f}%" if whole else "-"


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        print("\ninterrupted; the checkout is unchanged", file=sys.stderr)
        sys.exit(130)
