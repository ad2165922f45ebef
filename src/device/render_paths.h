// SPDX-License-Identifier: MIT
// The ways the graphics picture goes through the palette, fastest first:
// RenderScreen takes the first that this processor runs, and the tests
// hold each one that runs to the portable one, bit for bit.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "device/screen.h"

namespace zdoran::render_detail {

// The 16 colours as 32-bit pixels in the output's order, entry 0 the
// background.
using Palette = std::array<std::uint32_t, 16>;

// Turns the kScreenWidth x kScreenHeight indices of `in`, each by its low
// nibble, into pixels of `palette`. `out` needs no alignment.
using Conversion = void (*)(const Palette& palette, const std::uint8_t* in, std::uint32_t* out);

struct ConversionPath {
  const char* name;
  // Whether this processor runs it; decided when the program runs, except
  // where the build fixes the instruction set.
  bool (*supported)();
  Conversion convert;
};

// Every path this build has, fastest first; the last is the portable one,
// which every processor runs.
std::span<const ConversionPath> ConversionPaths();

}  // namespace zdoran::render_detail
