// SPDX-License-Identifier: MIT
// The converted glyph tables and the converter itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "device/cp437.h"
#include "device/font_data.h"

namespace zdoran {
namespace {

// The bytes outside printable ASCII that the screens draw.
constexpr std::uint8_t kDrawnBytes[] = {0x18, 0x19, 0x94, 0xA0, 0xA3, 0xAE, 0xC4, 0xE1, 0xF8, 0xFA};

template <std::size_t N>
std::vector<std::uint8_t> Rows(const std::uint8_t (&glyph)[N]) {
  return {glyph, glyph + N};
}

TEST(BitmapFonts, EveryDrawnByteHasItsOwnGlyphInBothFonts) {
  std::set<std::vector<std::uint8_t>> seen8;
  std::set<std::vector<std::uint8_t>> seen16;
  std::vector<std::uint8_t> bytes(std::begin(kDrawnBytes), std::end(kDrawnBytes));
  for (int b = 0x21; b < 0x7F; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  for (std::uint8_t b : bytes) {
    SCOPED_TRACE(static_cast<int>(b));
    EXPECT_TRUE(seen8.insert(Rows(kFont8x8[b])).second) << "8x8 glyph repeats another";
    EXPECT_TRUE(seen16.insert(Rows(kFont8x16[b])).second) << "8x16 glyph repeats another";
  }
  EXPECT_EQ(Rows(kFont8x8[' ']), std::vector<std::uint8_t>(8, 0));
  EXPECT_EQ(Rows(kFont8x16[' ']), std::vector<std::uint8_t>(16, 0));
  // Glyphs are the code page's: bit 7 is the left pixel, the first row the top.
  bool full_row = false;
  for (std::uint8_t row : kFont8x8[0xC4]) full_row |= row == 0xFF;  // ─ runs edge to edge
  EXPECT_TRUE(full_row);
  EXPECT_NE(kFont8x8['_'][7] | kFont8x8['_'][6], 0);  // the underscore sits low
  EXPECT_EQ(kFont8x8['_'][0], 0);
}

TEST(StrokedFont, TablesDescribeEveryPrintableCharacter) {
  int drawn = 0;
  for (int c = kStrokeFirstChar; c <= kStrokeLastChar; ++c) {
    SCOPED_TRACE(c);
    const StrokeGlyph& g = kStrokeGlyphs[c - kStrokeFirstChar];
    EXPECT_LT(g.left, g.right);
    EXPECT_LE(g.first + g.count, kStrokePointCount);
    for (int k = 0; k < g.count; ++k) {
      const StrokePoint& p = kStrokePoints[g.first + k];
      if (p.x == kStrokePenUp) {
        EXPECT_TRUE(k > 0 && k + 1 < g.count) << "a pen lift at an end";
        continue;
      }
      EXPECT_TRUE(p.y >= kStrokeTop && p.y <= kStrokeBottom) << k;
    }
    drawn += g.count > 0 ? 1 : 0;
  }
  EXPECT_EQ(drawn, 94);  // all but the space
  EXPECT_EQ(kStrokeGlyphs[0].count, 0);
}

// The converter, run on small fonts written here.
class Converter : public testing::Test {
 protected:
  std::string dir_;

  // A folder per test: ctest runs the tests side by side.
  void SetUp() override {
    dir_ = std::string(ZDORAN_BINARY_DIR) + "/fonts_test_work/" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
  }

  // A PSF1 font of 256 glyphs of `height` rows whose glyph i has every row
  // equal to i, with a Unicode table giving glyph i the characters in
  // `unicode[i]`.
  std::string WritePsf1(const std::string& name, int height,
                        const std::vector<std::vector<char32_t>>& unicode) {
    std::string data = {0x36, 0x04, 0x02, static_cast<char>(height)};
    for (int g = 0; g < 256; ++g) data.append(static_cast<std::size_t>(height), static_cast<char>(g));
    for (int g = 0; g < 256; ++g) {
      for (char32_t u : unicode[g]) {
        data += static_cast<char>(u & 0xFF);
        data += static_cast<char>(u >> 8);
      }
      data += "\xFF\xFF";
    }
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }

  int Run(const std::string& font8, const std::string& font16, const std::string& out) {
    const std::string command = "python3 " + std::string(ZDORAN_SOURCE_DIR) +
                                "/scripts/gen_fonts.py --font8x8 " + font8 + " --font8x16 " +
                                font16 + " --stroked /usr/share/hershey-fonts/rowmant.jhf --output " +
                                out + " 2>" + dir_ + "/stderr.txt";
    return std::system(command.c_str());
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(Converter, MapsThroughTheUnicodeTableAndFillsGapsWithTheReplacementGlyph) {
  // Glyph i shows the code page's byte 255 - i, so the mapping is visible in
  // the rows; the smileys (bytes 1 and 2) are missing, U+FFFD is glyph 0x11.
  std::vector<std::vector<char32_t>> unicode(256);
  for (int b = 0; b < 256; ++b)
    if (b != 1 && b != 2) unicode[255 - b].push_back(kCp437ToUnicode[b]);
  unicode[0x11].push_back(0xFFFD);
  const std::string font8 = WritePsf1("f8.psf", 8, unicode);
  const std::string font16 = WritePsf1("f16.psf", 16, unicode);
  const std::string out = dir_ + "/font_data.cpp";
  ASSERT_EQ(Run(font8, font16, out), 0) << Read(dir_ + "/stderr.txt");
  const std::string text = Read(out);
  EXPECT_NE(text.find("{0xBE,0xBE,0xBE,0xBE,0xBE,0xBE,0xBE,0xBE},  // 0x41"), std::string::npos);
  EXPECT_NE(text.find("{0x11,0x11,0x11,0x11,0x11,0x11,0x11,0x11},  // 0x01"), std::string::npos);
  EXPECT_NE(text.find("{0x6B,0x6B,0x6B,0x6B,0x6B,0x6B,0x6B,0x6B},  // 0x94"), std::string::npos);
  // Bytes the screens never draw are no news to anyone building.
  EXPECT_EQ(Read(dir_ + "/stderr.txt"), "");
}

TEST_F(Converter, RefusesAFontWithoutAByteTheScreensDraw) {
  std::vector<std::vector<char32_t>> unicode(256);
  for (int b = 0; b < 256; ++b)
    if (b != 0xE1) unicode[b].push_back(kCp437ToUnicode[b]);  // no ß
  const std::string font8 = WritePsf1("thin8.psf", 8, unicode);
  const std::string font16 = WritePsf1("thin16.psf", 16, unicode);
  EXPECT_NE(Run(font8, font16, dir_ + "/thin.cpp"), 0);
  EXPECT_NE(Read(dir_ + "/stderr.txt").find("U+00DF"), std::string::npos);
}

}  // namespace
}  // namespace zdoran
