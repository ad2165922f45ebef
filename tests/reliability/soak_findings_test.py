#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The soak fails on a sanitizer's finding, whether the run ends with the
sanitized build's own status for it or only leaves its report on standard
error, and on the graphics device's error in a run that had graphics; it
passes runs that end as the program does. The runner is a stand-in shell
script that ends every run as a case asks."""

import os
import stat
import subprocess
import sys
import tempfile
import unittest

SOAK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'soak.py')

CASES = [
    ('an orderly end', 'exit 0', 0),
    ('the address sanitizer status', 'echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow" >&2; exit 86', 1),
    ('the undefined behaviour status', 'echo "x.cpp:3:5: runtime error: signed integer overflow" >&2; exit 87', 1),
    ('a report that ends with 1', 'echo "x.cpp:3:5: runtime error: shift exponent 40" >&2; exit 1', 1),
    ('a leak report after an orderly end', 'echo "ERROR: LeakSanitizer: detected memory leaks" >&2; exit 0', 1),
    ('the graphics error with graphics', 'exit 1', 1),
    ('the graphics error only without graphics',
     '[ -n "$no_graphics" ] && exit 1; exit 0', 0),
]


# Reads the keys, notes --no-graphics, and writes whole outputs where asked
# (a trace that ends as an orderly run does, the ends of a PNG).
PRELUDE = r'''#!/bin/sh
cat >/dev/null
no_graphics=
while [ $# -gt 0 ]; do
  case "$1" in
    --no-graphics) no_graphics=1 ;;
    --trace) printf 'Exit(0)\n' >"$2"; shift ;;
    --screenshot) printf '\211PNG\r\n\032\n\0\0\0\0IEND\256B`\202' >"$2"; shift ;;
  esac
  shift
done
'''


class SoakFindingsTest(unittest.TestCase):
    def test_every_finding_fails_the_soak(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, body, status in CASES:
                with self.subTest(name):
                    runner = os.path.join(folder, 'runner')
                    with open(runner, 'w') as f:
                        f.write(PRELUDE + body + '\n')
                    os.chmod(runner, stat.S_IRWXU)
                    done = subprocess.run(
                        [sys.executable, SOAK, '--runner', runner, '--runs', '50', '--jobs', '2',
                         '--failures', os.path.join(folder, 'failures')],
                        capture_output=True, text=True, timeout=120)
                    self.assertEqual(done.returncode, status, done.stdout + done.stderr)


if __name__ == '__main__':
    unittest.main()
