#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first; each may include its own headers and those of the
layers it stands on:

  runtime            nothing
  numbers, device    runtime
  shapes             numbers, device, runtime
  flow               shapes and everything under it
  app (the hosts)    everything

Headers for the tests, fuzz targets and benchmarks alone (a reference that
the program must never use in place of its own code) may be included by no
source file under SRC_DIR.

Usage: check_layers.py SRC_DIR
"""
import pathlib
import re
import sys

MAY_INCLUDE = {
    "runtime": set(),
    "numbers": {"runtime"},
    "device": {"runtime"},
    "shapes": {"numbers", "device", "runtime"},
    "flow": {"shapes", "numbers", "device", "runtime"},
    "app": {"flow", "shapes", "numbers", "device", "runtime"},
}
TEST_ONLY = {"numbers/real6_root_reference.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')
HEADER = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main():
    src = pathlib.Path(sys.argv[1])
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in MAY_INCLUDE:
            problems.append(f"{path}: in no layer ({layer}/ is not one of {', '.join(MAY_INCLUDE)})")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            header = HEADER.match(line)
            if header and header.group(1) in TEST_ONLY:
                problems.append(f"{path}:{number}: {header.group(1)} is for tests only ({line.strip()})")
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if target in MAY_INCLUDE and target != layer and target not in MAY_INCLUDE[layer]:
                problems.append(f"{path}:{number}: {layer}/ may not include {target}/ ({line.strip()})")
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)
    print(f"layers: every include in {src} goes down")


if __name__ == "__main__":
    main()
