#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Converts Debian's console and stroked fonts into the program's glyph tables.

Inputs:
  --font8x8, --font8x16  PSF fonts (version 1 or 2, plain or gzip) with a
                         Unicode table, e.g. console-setup's Uni2-VGA8/16.
  --stroked              a Hershey font in JHF form (hershey-fonts-data),
                         whose records are the printable ASCII characters
                         32 to 126 in order.
Output:
  --output               one C++ source defining the tables that
                         src/device/font_data.h declares.

Bitmap glyphs are looked up by code page 437 byte: each byte's Unicode
character (the table kCp437ToUnicode in src/device/cp437.h) is found in the
font's Unicode table. A character the font lacks gets the font's replacement
glyph (U+FFFD, else "?"), so a thin font never stops the build.
"""
import argparse
import gzip
import os
import re
import struct
import sys

CP437_HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                            "..", "src", "device", "cp437.h")
PEN_UP = -128  # the x of a point that lifts the pen (kStrokePenUp)


def cp437_to_unicode():
    """The 256 Unicode characters of code page 437, as the program uses them."""
    with open(CP437_HEADER, encoding="utf-8") as f:
        text = f.read()
    body = re.search(r"kCp437ToUnicode\s*=\s*\{(.*?)\};", text, re.S)
    if not body:
        sys.exit("gen_fonts: kCp437ToUnicode not found in " + CP437_HEADER)
    values = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]+)", body.group(1))]
    if len(values) != 256:
        sys.exit("gen_fonts: kCp437ToUnicode has %d entries, not 256" % len(values))
    return values


def read_psf(path):
    """Returns (height, glyphs, unicode_map): glyphs as lists of row bytes,
    unicode_map from code point to glyph index."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    umap = {}
    if data[:2] == b"\x36\x04":  # PSF1
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        offset, row_bytes = 4, 1
        table = data[offset + count * height:] if mode & 6 else b""
        glyph, pos = 0, 0
        while glyph < count and pos + 1 < len(table):
            (u,) = struct.unpack_from("<H", table, pos)
            pos += 2
            if u == 0xFFFF:
                glyph += 1
            elif u == 0xFFFE:  # a sequence follows: not a single character
                while pos + 1 < len(table) and struct.unpack_from("<H", table, pos)[0] != 0xFFFF:
                    pos += 2
            else:
                umap.setdefault(u, glyph)
    elif data[:4] == b"\x72\xb5\x4a\x86":  # PSF2
        _, offset, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        row_bytes = (width + 7) // 8
        if size != row_bytes * height:
            sys.exit("gen_fonts: %s: odd glyph size" % path)
        table = data[offset + count * size:] if flags & 1 else b""
        for glyph, entry in enumerate(table.split(b"\xff")[:count]):
            chars = entry.split(b"\xfe")[0].decode("utf-8", "replace")
            for ch in chars:
                umap.setdefault(ord(ch), glyph)
    else:
        sys.exit("gen_fonts: %s is not a PSF font" % path)
    stride = row_bytes * height
    glyphs = []
    for g in range(count):
        raw = data[offset + g * stride: offset + (g + 1) * stride]
        glyphs.append([raw[r * row_bytes] for r in range(height)])  # leftmost 8 pixels
    if not umap:  # no Unicode table: assume the font is laid out in code page 437
        umap = {u: i for i, u in enumerate(cp437_to_unicode())}
    return height, glyphs, umap


# The bytes outside printable ASCII that the program's screens draw; a font
# without any of them is not good enough.
REQUIRED_BYTES = (0x18, 0x19, 0x94, 0xA0, 0xA3, 0xAE, 0xC4, 0xE1, 0xF8, 0xFA)


def bitmap_table(path, want_height, cp437):
    height, glyphs, umap = read_psf(path)
    if height != want_height:
        sys.exit("gen_fonts: %s is %d pixels high, not %d" % (path, height, want_height))
    fallback = umap.get(0xFFFD, umap.get(ord("?"), 0))
    table = []
    for byte, u in enumerate(cp437):
        if byte == 0:
            table.append([0] * height)  # byte 0 shows as a blank cell
            continue
        index = umap.get(u)
        if index is None and u == 0x2219:  # bullet operator: small bullet
            index = umap.get(0x00B7)
        if index is None:
            if byte in REQUIRED_BYTES or 0x20 <= byte < 0x7F:
                sys.exit("gen_fonts: %s lacks U+%04X (byte 0x%02X), which the program draws"
                         % (path, u, byte))
            # A byte the program never draws: nothing to tell anyone.
            index = fallback
        table.append(glyphs[index])
    return table


def read_jhf(path):
    """Hershey records as (left, right, points); points are (x, y) with y
    downward, or (PEN_UP, PEN_UP) where the pen lifts."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    records, i = [], 0
    while i < len(lines):
        line = lines[i].rstrip("\r")
        i += 1
        if not line.strip():
            continue
        pairs = int(line[5:8])
        # A long record may continue on the following lines.
        while len(line) < 8 + 2 * pairs and i < len(lines):
            line += lines[i].rstrip("\r")
            i += 1
        coords = line[8:8 + 2 * pairs]
        left, right = ord(coords[0]) - 82, ord(coords[1]) - 82
        points = []
        for k in range(2, len(coords) - 1, 2):
            if coords[k:k + 2] == " R":
                points.append((PEN_UP, PEN_UP))
            else:
                points.append((ord(coords[k]) - 82, ord(coords[k + 1]) - 82))
        xs = [x for x, _ in points if x != PEN_UP]
        if right <= left and xs:
            # A record without a width (the Triplex "J" has one): give it
            # the extent of its strokes and a margin like its neighbours'.
            left, right = min(xs) - 2, max(xs) + 2
        records.append((left, right, points))
    if len(records) < 95:
        sys.exit("gen_fonts: %s has %d glyphs, not the 95 of ASCII" % (path, len(records)))
    return records[:95]


def c_rows(rows):
    return "{" + ",".join("0x%02X" % r for r in rows) + "}"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("--font8x8", "--font8x16", "--stroked", "--output"):
        p.add_argument(name, required=True)
    args = p.parse_args()

    cp437 = cp437_to_unicode()
    font8 = bitmap_table(args.font8x8, 8, cp437)
    font16 = bitmap_table(args.font8x16, 16, cp437)
    stroked = read_jhf(args.stroked)

    out = ["// Generated by scripts/gen_fonts.py from",
           "//   " + os.path.basename(args.font8x8) + ", " + os.path.basename(args.font8x16)
           + " (console-setup) and " + os.path.basename(args.stroked) + " (Hershey fonts; see",
           "//   NOTICE). Do not edit.",
           '#include "device/font_data.h"', "", "namespace zdoran {", ""]
    out.append("const std::uint8_t kFont8x8[256][8] = {")
    out += ["    %s,  // 0x%02X" % (c_rows(g), b) for b, g in enumerate(font8)]
    out.append("};")
    out.append("")
    out.append("const std::uint8_t kFont8x16[256][16] = {")
    out += ["    %s,  // 0x%02X" % (c_rows(g), b) for b, g in enumerate(font16)]
    out.append("};")
    out.append("")

    glyph_lines, point_lines, first = [], [], 0
    top, bottom = 0, 0
    for code, (left, right, points) in enumerate(stroked, start=32):
        glyph_lines.append("    {%d, %d, %d, %d},  // %r" % (left, right, first, len(points), chr(code)))
        point_lines.append("    " + ",".join("{%d,%d}" % pt for pt in points) + (",  // %r" % chr(code)
                           if points else "// %r" % chr(code)))
        first += len(points)
        for x, y in points:
            if x != PEN_UP:
                top, bottom = min(top, y), max(bottom, y)
    out.append("const StrokeGlyph kStrokeGlyphs[95] = {")
    out += glyph_lines
    out.append("};")
    out.append("")
    out.append("const StrokePoint kStrokePoints[%d] = {" % first)
    out += point_lines
    out.append("};")
    out.append("")
    out.append("const int kStrokePointCount = %d;" % first)
    out.append("const int kStrokeTop = %d;" % top)
    out.append("const int kStrokeBottom = %d;" % bottom)
    out.append("")
    out.append("}  // namespace zdoran")
    with open(args.output, "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
