// Turning the screen into true-colour pixels.
#include "device/render.h"

#include <array>

#include "device/font_data.h"

namespace zdoran {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// The picture through the palette: the 16 colours as they show now in a
// lookup table, eight pixels a step (the picture's size is a multiple of 8),
// which the compiler turns into straight-line loads and stores.
void RenderGraphics(const Screen& screen, std::uint32_t* out) {
  std::array<std::uint32_t, 16> colors;
  for (int i = 0; i < 16; ++i) colors[i] = kOpaque | screen.Rgb(static_cast<std::uint8_t>(i));
  const std::uint8_t* in = screen.pixels.data();
  constexpr int kTotal = kScreenWidth * kScreenHeight;
  static_assert(kTotal % 8 == 0);
  for (int i = 0; i < kTotal; i += 8) {
    for (int k = 0; k < 8; ++k) out[i + k] = colors[in[i + k] & 15];
  }
}

// The text screen: each cell's glyph from the 8x16 font, foreground the low
// nibble of its attribute and background the next three bits (no blink).
void RenderText(const Screen& screen, std::uint32_t* out) {
  constexpr int kWidth = kTextColumns * kCellWidth;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell cell = screen.cells[row][column];
      const std::uint32_t fg = kOpaque | kStandardPalette[cell.attr & 15];
      const std::uint32_t bg = kOpaque | kStandardPalette[(cell.attr >> 4) & 7];
      const std::uint8_t* glyph = kFont8x16[cell.ch];
      std::uint32_t* dst = out + row * kCellHeight * kWidth + column * kCellWidth;
      for (int y = 0; y < kCellHeight; ++y, dst += kWidth) {
        const unsigned bits = glyph[y];
        for (int x = 0; x < kCellWidth; ++x) dst[x] = (bits & (0x80u >> x)) != 0 ? fg : bg;
      }
    }
  }
}

}  // namespace

PictureSize RenderedSize(const Screen& screen) {
  return screen.mode == DisplayMode::Graphics
             ? PictureSize{kScreenWidth, kScreenHeight}
             : PictureSize{kTextColumns * kCellWidth, kTextRows * kCellHeight};
}

void RenderScreen(const Screen& screen, std::uint32_t* out) {
  if (screen.mode == DisplayMode::Graphics) {
    RenderGraphics(screen, out);
  } else {
    RenderText(screen, out);
  }
}

}  // namespace zdoran
