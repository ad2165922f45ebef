// SPDX-License-Identifier: MIT
#include "app/common/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <new>
#include <vector>

#include "device/render.h"
#include "device/screen.h"

namespace zdoran {

namespace {

struct PngBytes {
  std::string bytes;
  bool out_of_memory = false;
};

// libpng's output: the bytes go to memory. Nothing here may be left to
// unwind when png_error jumps out, so the failure is noted first.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<PngBytes*>(png_get_io_ptr(png));
  try {
    out->bytes.append(reinterpret_cast<const char*>(data), size);
  } catch (const std::bad_alloc&) {
    out->out_of_memory = true;
  }
  if (out->out_of_memory) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

// The encoding proper, apart from anything that needs destroying, since a
// libpng failure comes back here by longjmp.
bool EncodeRows(png_structp png, png_infop info, PngBytes& out, const std::uint32_t* rgb, int width,
                int height, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = rgb[static_cast<std::size_t>(y) * width + x];
      row[x * 3 + 0] = static_cast<png_byte>(p >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::optional<std::string> EncodePng(const std::uint32_t* rgb, int width, int height) {
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  PngBytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool done = png && info && EncodeRows(png, info, out, rgb, width, height, row.data());
  png_destroy_write_struct(&png, &info);
  if (!done) return std::nullopt;
  return std::move(out.bytes);
}

std::string WriteScreenPng(const Screen& screen, OutputFile& file) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  const PictureSize size = RenderedSize(screen);
  RenderScreen(screen, pixels.data(), PixelOrder::Argb);
  const std::optional<std::string> bytes = EncodePng(pixels.data(), size.width, size.height);
  if (bytes) file.Write(*bytes);
  else file.Abandon("the picture could not be encoded (out of memory)");
  return file.Finish();
}

std::string WriteScreenPng(const Screen& screen, const std::string& path) {
  OutputFile file = OutputFile::Create("the picture", path);
  return WriteScreenPng(screen, file);
}

}  // namespace zdoran
