// SPDX-License-Identifier: MIT
// What the display shows: the 80x25 text screen or the 640x480 picture.
#pragma once

#include <array>
#include <cstdint>

#include "device/screen_size.h"
#include "device/screen_words.h"

namespace zdoran {

enum class DisplayMode : std::uint8_t { Text, Graphics };

struct TextCell {
  std::uint8_t ch;    // code page 437 byte
  std::uint8_t attr;  // low nibble foreground, high nibble background
};

// The standard 16-colour palette as 0xRRGGBB.
constexpr std::array<std::uint32_t, 16> kStandardPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The display both devices draw on. The text console owns `cells` in text
// mode and draws into `pixels` in graphics mode; the graphics device owns
// `pixels` and `background`. Every change bumps `version`, so a host shows a
// new picture only when there is one.
class Screen {
 public:
  Screen();

  DisplayMode mode = DisplayMode::Text;
  // Palette entry 0 shows this standard colour (SetBkColor).
  std::uint8_t background = 0;
  std::uint64_t version = 0;
  // The words the display shows, kept by both devices as they draw.
  ScreenWords words;

  std::array<std::array<TextCell, kTextColumns>, kTextRows> cells{};
  // Palette indices 0 to 15, one byte a pixel, row-major; page-aligned so
  // that whole-frame copies run at full speed.
  alignas(4096) std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};

  std::uint8_t* Row(int y) { return pixels.data() + y * kScreenWidth; }
  const std::uint8_t* Row(int y) const { return pixels.data() + y * kScreenWidth; }
  void Touch() { ++version; }

  // The colour that palette entry `index` shows now, as 0xRRGGBB.
  std::uint32_t Rgb(std::uint8_t index) const {
    return kStandardPalette[(index == 0 ? background : index) & 15];
  }
};

}  // namespace zdoran
