// Glyph data converted at build time from Debian's font packages (see
// scripts/gen_fonts.py); the program reads no font file at run time.
#pragma once

#include <cstdint>

namespace zdoran {

// Code page 437 glyphs, one byte a row, bit 7 the leftmost pixel.
extern const std::uint8_t kFont8x8[256][8];
extern const std::uint8_t kFont8x16[256][16];

}  // namespace zdoran
