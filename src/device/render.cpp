// Turning the screen into true-colour pixels.
#include "device/render.h"

#include <array>
#include <bit>
#include <cstring>

#include "device/font_data.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace zdoran {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Two neighbouring pixels as they show, in memory order.
struct PixelPair {
  std::uint32_t first;
  std::uint32_t second;
};

// Four pixels stored at once: two pairs in one 16-byte store where the
// compiler has generic vectors, two 8-byte stores elsewhere.
#if defined(__GNUC__)
typedef std::uint64_t PairVector __attribute__((vector_size(16)));
void StoreFour(std::uint32_t* out, std::uint64_t low, std::uint64_t high) {
  const PairVector four = {low, high};
  std::memcpy(out, &four, sizeof four);
}
#else
void StoreFour(std::uint32_t* out, std::uint64_t low, std::uint64_t high) {
  std::memcpy(out, &low, sizeof low);
  std::memcpy(out + 2, &high, sizeof high);
}
#endif

// The 16 colours as they show now, entry 0 the background.
std::array<std::uint32_t, 16> Colors(const Screen& screen) {
  std::array<std::uint32_t, 16> colors;
  for (int i = 0; i < 16; ++i) colors[i] = kOpaque | screen.Rgb(static_cast<std::uint8_t>(i));
  return colors;
}

}  // namespace

namespace render_detail {

// The picture through the palette: a table of all 256 pairs of the 16
// colours as they show now, indexed by the two pixels' indices, turns each
// pair into one 8-byte value. Eight pixels are read as one 64-bit word,
// whose masked bytes fold into four pair indices at once (the picture's
// size is a multiple of 8); machines that keep the first byte elsewhere
// than in the low bits take the pairs one by one.
void RenderGraphicsPortable(const Screen& screen, std::uint32_t* out) {
  const std::array<std::uint32_t, 16> colors = Colors(screen);
  std::array<std::uint64_t, 256> pairs;
  for (int i = 0; i < 256; ++i) {
    const PixelPair pair = {colors[i & 15], colors[i >> 4]};
    std::memcpy(&pairs[i], &pair, sizeof pair);
  }
  const std::uint8_t* in = screen.pixels.data();
  constexpr int kTotal = kScreenWidth * kScreenHeight;
  static_assert(kTotal % 8 == 0);
  if constexpr (std::endian::native == std::endian::little) {
    for (int i = 0; i < kTotal; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, in + i, sizeof word);
      word &= 0x0F0F0F0F0F0F0F0Fu;
      word |= word >> 4;  // each even byte: its pixel and the next one's
      StoreFour(out + i, pairs[word & 255], pairs[(word >> 16) & 255]);
      StoreFour(out + i + 4, pairs[(word >> 32) & 255], pairs[(word >> 48) & 255]);
    }
  } else {
    for (int i = 0; i < kTotal; i += 2) {
      const unsigned index = (in[i] & 15u) | (in[i + 1] & 15u) << 4;
      std::memcpy(out + i, &pairs[index], sizeof pairs[index]);
    }
  }
}

}  // namespace render_detail

namespace {

#if defined(__x86_64__) || defined(__i386__)
// The picture through the palette 16 pixels at a time: each of the four
// bytes of a colour (blue, green, red, alpha in memory order) has its own
// 16-entry table, looked up by byte shuffles on the indices' low nibbles;
// interleaving the four results gives 16 pixels in four 16-byte stores.
__attribute__((target("ssse3"))) void RenderGraphicsSsse3(const Screen& screen,
                                                           std::uint32_t* out) {
  const std::array<std::uint32_t, 16> colors = Colors(screen);
  alignas(16) std::array<std::array<std::uint8_t, 16>, 4> planes;
  for (int i = 0; i < 16; ++i)
    for (int b = 0; b < 4; ++b) planes[b][i] = static_cast<std::uint8_t>(colors[i] >> (8 * b));
  const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0].data()));
  const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1].data()));
  const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2].data()));
  const __m128i alpha = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3].data()));
  const __m128i nibble = _mm_set1_epi8(15);
  const std::uint8_t* in = screen.pixels.data();
  constexpr int kTotal = kScreenWidth * kScreenHeight;
  static_assert(kTotal % 16 == 0);
  for (int i = 0; i < kTotal; i += 16) {
    const __m128i index =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), nibble);
    const __m128i b = _mm_shuffle_epi8(blue, index);
    const __m128i g = _mm_shuffle_epi8(green, index);
    const __m128i r = _mm_shuffle_epi8(red, index);
    const __m128i a = _mm_shuffle_epi8(alpha, index);
    const __m128i bg_low = _mm_unpacklo_epi8(b, g);
    const __m128i bg_high = _mm_unpackhi_epi8(b, g);
    const __m128i ra_low = _mm_unpacklo_epi8(r, a);
    const __m128i ra_high = _mm_unpackhi_epi8(r, a);
    auto* dst = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(dst, _mm_unpacklo_epi16(bg_low, ra_low));
    _mm_storeu_si128(dst + 1, _mm_unpackhi_epi16(bg_low, ra_low));
    _mm_storeu_si128(dst + 2, _mm_unpacklo_epi16(bg_high, ra_high));
    _mm_storeu_si128(dst + 3, _mm_unpackhi_epi16(bg_high, ra_high));
  }
}

void RenderGraphics(const Screen& screen, std::uint32_t* out) {
  if (__builtin_cpu_supports("ssse3")) {
    RenderGraphicsSsse3(screen, out);
  } else {
    render_detail::RenderGraphicsPortable(screen, out);
  }
}
#else
void RenderGraphics(const Screen& screen, std::uint32_t* out) {
  render_detail::RenderGraphicsPortable(screen, out);
}
#endif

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
