// SPDX-License-Identifier: MIT
// Turning what the display shows into true-colour pixels, for every host.
#pragma once

#include <cstdint>

#include "device/screen.h"

namespace zdoran {

// The size of the rendered picture: 640x480 in graphics mode, 640x400 (80x25
// cells of 8x16) in text mode.
struct PictureSize {
  int width;
  int height;
};
PictureSize RenderedSize(const Screen& screen);

// The order of a pixel's four bytes in the output, the alpha byte always
// 0xFF.
enum class PixelOrder {
  // 0xAARRGGBB words in the machine's own byte order: the window's ARGB8888
  // texture, and the PNG writer's input.
  Argb,
  // The bytes R, G, B, A in memory, whatever the machine: a canvas's
  // ImageData, which the page hands the canvas as it is.
  Rgba,
};

// Renders the display in `order`, row-major, RenderedSize(screen) pixels, in
// one pass over the picture. `out` must hold 640x480 pixels.
void RenderScreen(const Screen& screen, std::uint32_t* out, PixelOrder order);

}  // namespace zdoran
