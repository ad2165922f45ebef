// SPDX-License-Identifier: MIT
// A picture of indices that every frame conversion must turn into the
// portable one's pixels, and the check that they do, shared by the
// renderer's tests, the page's conversion test and its benchmark driver
// (the last two hold the page's own path to it, where it runs).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "device/render_paths.h"
#include "device/screen.h"

namespace zdoran::testing {

// Fills `total` indices (a multiple of 64 of at least 16 KB, 64-byte
// blocks counted from `pixels`): all 256 byte values in order at every
// offset within a 64-byte block; random bytes; then what the paths that
// store runs of one colour must tell apart: whole blocks of one byte and
// of one low nibble under differing high nibbles, such blocks with one
// pixel of another low nibble (or only another high nibble) at each of the
// 64 places, and runs of every length around the block's, starting and
// ending inside blocks, the last one reaching the picture's end.
inline void FillConversionPicture(std::uint8_t* pixels, std::size_t total) {
  std::uint32_t seed = 987654321;
  const auto random = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(seed >> 16);
  };
  constexpr std::size_t kSequences = 256 * 65;
  std::size_t at = 0;
  for (; at < kSequences; ++at) pixels[at] = static_cast<std::uint8_t>(at % 256 + at / 256);
  const std::size_t runs = kSequences + (total - kSequences) / 3 / 64 * 64;
  for (; at < runs; ++at) pixels[at] = random();
  // `length` indices of low nibble `nibble`, under random high nibbles or
  // all alike.
  const auto run = [&](std::size_t length, unsigned nibble, bool varied_high) {
    for (const std::size_t end = at + length; at < end && at < total; ++at)
      pixels[at] = static_cast<std::uint8_t>((varied_high ? random() & 0xF0 : 0xA0) | nibble);
  };
  unsigned colour = 0;
  // Whole blocks of one low nibble, one pixel off at each place.
  for (std::size_t odd = 0; odd < 64; ++odd) {
    const std::uint8_t other_low = static_cast<std::uint8_t>(1 + odd % 15);
    const std::uint8_t other_high = static_cast<std::uint8_t>(0x10 << odd % 4);
    for (const std::uint8_t flip : {other_low, other_high}) {
      for (const bool varied_high : {false, true}) {
        run(64, colour, varied_high);
        run(64, colour, varied_high);
        pixels[at - 64 + odd] ^= flip;
        colour = (colour + 5) % 16;
      }
    }
  }
  // Runs of every length from 1 to 3 blocks and a little more, each
  // starting where the last one ended.
  for (std::size_t length = 1; at + length < total && length <= 200; ++length) {
    run(length, colour, length % 3 == 0);
    colour = (colour + 7) % 16;
  }
  // Longer runs (up to 1021), the last one at least 280 long.
  while (at + 1300 < total) {
    run(random() * 4 + 1, colour, random() % 2 == 0);
    colour = (colour + 3) % 16;
  }
  run(total - at, colour, false);
}

// Whether every conversion this build runs gives the portable one's pixels
// for that picture on every background; the first pixel that differs is
// told on `report`.
inline bool ConversionsAgree(std::FILE* report) {
  constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
  auto screen = std::make_unique<Screen>();
  FillConversionPicture(screen->pixels.data(), kPixels);
  const auto paths = render_detail::ConversionPaths();
  std::vector<std::uint32_t> portable(kPixels), other(kPixels);
  for (int background = 0; background < 16; ++background) {
    render_detail::Palette palette;
    for (int i = 0; i < 16; ++i) palette[i] = 0xFF000000u | kStandardPalette[i == 0 ? background : i];
    paths.back().convert(palette, screen->pixels.data(), portable.data());
    for (const auto& path : paths) {
      if (!path.supported()) continue;
      path.convert(palette, screen->pixels.data(), other.data());
      const auto differ = std::mismatch(portable.begin(), portable.end(), other.begin());
      if (differ.first != portable.end()) {
        const auto at = static_cast<std::size_t>(differ.first - portable.begin());
        std::fprintf(report, "conversion %s, background %d: pixel %zu (index 0x%02X) is %08X, not %08X\n", path.name,
                     background, at, screen->pixels[at], static_cast<unsigned>(*differ.second),
                     static_cast<unsigned>(*differ.first));
        return false;
      }
    }
  }
  return true;
}

}  // namespace zdoran::testing
