// SPDX-License-Identifier: MIT
// The renderer: the picture through the palette, the text screen through
// the 8x16 font.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device/font_data.h"
#include "device/render.h"
#include "device/render_paths.h"
#include "device/screen.h"
#include "support/conversion_picture.h"

namespace zdoran {
namespace {

// The sixteen colours a VGA-class display shows, as 0xRRGGBB, written out
// here so that a wrong entry in the code's own palette cannot pass.
constexpr std::uint32_t kColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST(Render, GraphicsModeShowsEveryIndexThroughThePalette) {
  auto screen = std::make_unique<Screen>();
  screen->mode = DisplayMode::Graphics;
  screen->background = 4;
  // Every index somewhere, in a pattern that breaks any stride.
  std::uint32_t seed = 12345;
  for (auto& p : screen->pixels) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<std::uint8_t>((seed >> 16) & 15);
  }
  screen->pixels[0] = 0;
  screen->pixels[kScreenWidth * kScreenHeight - 1] = 15;
  std::vector<std::uint32_t> out(kScreenWidth * kScreenHeight, 0);
  RenderScreen(*screen, out.data(), PixelOrder::Argb);
  const PictureSize size = RenderedSize(*screen);
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.height, 480);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint8_t index = screen->pixels[i];
    const std::uint32_t want = 0xFF000000u | (index == 0 ? 0xAA0000u : kColours[index]);
    ASSERT_EQ(out[i], want) << "pixel " << i;
  }
  EXPECT_EQ(out.front(), 0xFFAA0000u);  // palette entry 0 shows the background
  EXPECT_EQ(out.back(), 0xFFFFFFFFu);
}

// Any byte in the picture shows by its low nibble, entry 0 the background:
// every conversion this processor runs, and the one RenderScreen picks, for
// every byte value and every background, pixel for pixel, in both orders,
// on runs of one colour as well as on varied pixels.
TEST(Render, GraphicsModeTakesEveryByteByItsLowNibbleOnEveryPath) {
  auto screen = std::make_unique<Screen>();
  screen->mode = DisplayMode::Graphics;
  constexpr std::size_t kTotal = kScreenWidth * kScreenHeight;
  testing::FillConversionPicture(screen->pixels.data(), kTotal);
  std::string ran;
  for (const render_detail::ConversionPath& path : render_detail::ConversionPaths()) {
    if (!path.supported()) continue;
    ran += std::string(" ") + path.name;
    // An output one pixel off any 16-byte boundary.
    std::vector<std::uint32_t> out(kTotal + 1, 0);
    for (int background = 0; background < 16 + 2; ++background) {
      // Two backgrounds above 15 show by their low nibble too.
      screen->background = static_cast<std::uint8_t>(background < 16 ? background : background * 17);
      render_detail::Palette palette;
      for (int i = 0; i < 16; ++i)
        palette[i] = 0xFF000000u | (i == 0 ? kColours[screen->background & 15] : kColours[i]);
      path.convert(palette, screen->pixels.data(), out.data() + 1);
      for (std::size_t i = 0; i < kTotal; ++i)
        ASSERT_EQ(out[i + 1], palette[screen->pixels[i] & 15])
            << path.name << ", background " << background << ", pixel " << i;
      ASSERT_EQ(out[0], 0u) << path.name;
    }
  }
  // The last path is the portable one, which every processor runs.
  ASSERT_EQ(std::string(render_detail::ConversionPaths().back().name), "portable");
  RecordProperty("conversions", ran);
  std::printf("conversions run:%s\n", ran.c_str());
}

// For the page's canvas the bytes in memory are red, green, blue and alpha,
// whatever the machine's byte order, in both modes; the window and the PNG
// writer get the same colours as 0xAARRGGBB words.
TEST(Render, CanvasOrderPutsRedGreenBlueAlphaInMemory) {
  auto screen = std::make_unique<Screen>();
  screen->mode = DisplayMode::Graphics;
  screen->background = 1;
  for (std::size_t i = 0; i < screen->pixels.size(); ++i) screen->pixels[i] = static_cast<std::uint8_t>(i % 16);
  std::vector<std::uint32_t> argb(kScreenWidth * kScreenHeight), rgba(kScreenWidth * kScreenHeight);
  RenderScreen(*screen, argb.data(), PixelOrder::Argb);
  RenderScreen(*screen, rgba.data(), PixelOrder::Rgba);
  auto bytes_of = [](std::uint32_t colour) {
    return std::vector<unsigned char>{static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
                                      static_cast<unsigned char>(colour), 0xFF};
  };
  auto memory_of = [](const std::uint32_t* pixel) {
    std::vector<unsigned char> bytes(4);
    std::memcpy(bytes.data(), pixel, 4);
    return bytes;
  };
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t colour = kColours[i == 0 ? 1 : i];
    EXPECT_EQ(argb[i], 0xFF000000u | colour) << i;
    EXPECT_EQ(memory_of(&rgba[i]), bytes_of(colour)) << i;
  }
  // The text screen: a yellow-on-blue cell.
  screen->mode = DisplayMode::Text;
  for (auto& row : screen->cells) row.fill({0xDB, 0x1E});  // the full block
  RenderScreen(*screen, rgba.data(), PixelOrder::Rgba);
  EXPECT_EQ(memory_of(&rgba[0]), bytes_of(0xFFFF55));
}

TEST(Render, TextModeDrawsCellsWithAttributeColoursAndNoBlink) {
  auto screen = std::make_unique<Screen>();
  for (auto& row : screen->cells) row.fill({' ', 0x07});
  screen->cells[0][0] = {'A', 0x1E};    // yellow on blue
  screen->cells[24][79] = {0xC4, 0x9F};  // blink bit set: white on blue, steady
  std::vector<std::uint32_t> out(kScreenWidth * kScreenHeight, 0);
  RenderScreen(*screen, out.data(), PixelOrder::Argb);
  const PictureSize size = RenderedSize(*screen);
  ASSERT_EQ(size.width, 640);
  ASSERT_EQ(size.height, 400);
  auto cell_pixels = [&](int column, int row, std::uint8_t ch, std::uint32_t fg, std::uint32_t bg) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool on = (kFont8x16[ch][y] & (0x80 >> x)) != 0;
        ASSERT_EQ(out[(row * 16 + y) * 640 + column * 8 + x], 0xFF000000u | (on ? fg : bg))
            << column << "," << row << " " << x << "," << y;
      }
  };
  cell_pixels(0, 0, 'A', 0xFFFF55, 0x0000AA);
  cell_pixels(79, 24, 0xC4, 0xFFFFFF, 0x0000AA);
  cell_pixels(1, 0, ' ', 0xAAAAAA, 0x000000);
  cell_pixels(40, 12, ' ', 0xAAAAAA, 0x000000);
}

}  // namespace
}  // namespace zdoran
