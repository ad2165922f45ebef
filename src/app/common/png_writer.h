// Writing a picture as a PNG file, through libpng.
#pragma once

#include <cstdint>
#include <string>

namespace zdoran {

class Screen;

// Writes width x height pixels of 0xRRGGBB as an 8-bit RGB PNG. Returns an
// empty string, or what went wrong.
std::string WritePng(const std::string& path, const std::uint32_t* rgb, int width, int height);

// Renders what the display shows (the picture, or the text screen with its
// font) and writes it as a PNG. Returns "" or what went wrong.
std::string WriteScreenPng(const Screen& screen, const std::string& path);

}  // namespace zdoran
