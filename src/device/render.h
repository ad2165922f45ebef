// SPDX-License-Identifier: MIT
// Turning what the display shows into true-colour pixels, for every host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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

// Room for a rendered picture, its first pixel on a 64-byte boundary, where
// the conversion's vector stores never straddle a cache line: the page's
// 16-byte stores into a buffer on the allocator's 8-byte boundary take
// about 12 % longer. The boundary is found within a plain allocation: an
// over-aligned type's new would bring the allocator's aligned path into the
// page's program, about a kilobyte of it.
class PictureBuffer {
 public:
  PictureBuffer() : room_(kScreenWidth * kScreenHeight + 16) {
    void* start = room_.data();
    std::size_t space = room_.size() * sizeof(std::uint32_t);
    pixels_ = static_cast<std::uint32_t*>(
        std::align(64, kScreenWidth * kScreenHeight * sizeof(std::uint32_t), start, space));
  }
  PictureBuffer(const PictureBuffer&) = delete;
  PictureBuffer& operator=(const PictureBuffer&) = delete;

  std::uint32_t* data() { return pixels_; }

 private:
  std::vector<std::uint32_t> room_;
  std::uint32_t* pixels_;
};

}  // namespace zdoran
