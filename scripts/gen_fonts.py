#!/usr/bin/env python3
"""Placeholder: writes empty glyph tables until the converter lands."""
import argparse
p = argparse.ArgumentParser()
for a in ("--font8x8", "--font8x16", "--stroked", "--output"):
    p.add_argument(a, required=True)
args = p.parse_args()
with open(args.output, "w") as f:
    f.write('#include "device/font_data.h"\nnamespace zdoran {\n'
            'const std::uint8_t kFont8x8[256][8] = {};\n'
            'const std::uint8_t kFont8x16[256][16] = {};\n}\n')
