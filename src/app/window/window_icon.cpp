// SPDX-License-Identifier: MIT
#include "app/window/window_icon.h"

#include <png.h>

#include <memory>
#include <vector>

namespace zdoran::window {

std::string SetWindowIcon(SDL_Window* window) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, kWindowIconPng.data(), kWindowIconPng.size()))
    return std::string("cannot read the window's icon: ") + image.message;
  // Straight alpha, one 32-bit word a pixel in the byte order that SDL's
  // RGBA32 names.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    return std::string("cannot read the window's icon: ") + image.message;
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                                         32, static_cast<int>(PNG_IMAGE_ROW_STRIDE(image)), SDL_PIXELFORMAT_RGBA32),
      &SDL_FreeSurface);
  if (!surface) return std::string("cannot make the window's icon: ") + SDL_GetError();
  SDL_SetWindowIcon(window, surface.get());
  return {};
}

}  // namespace zdoran::window
