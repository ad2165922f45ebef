// SPDX-License-Identifier: MIT
// Turning the screen into true-colour pixels.
#include "device/render.h"

#include <array>
#include <bit>
#include <cstring>
#include <span>

#include "device/font_data.h"
#include "device/render_paths.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace zdoran {

namespace render_detail {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr int kTotal = kScreenWidth * kScreenHeight;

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

// A 0xAARRGGBB colour as a pixel in `order`: for RGBA, the word whose
// bytes in this machine's memory are R, G, B, A.
std::uint32_t InOrder(std::uint32_t argb, PixelOrder order) {
  if (order == PixelOrder::Argb) return argb;
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                 static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The 16 colours as they show now, entry 0 the background.
Palette PaletteOf(const Screen& screen, PixelOrder order) {
  Palette palette;
  for (int i = 0; i < 16; ++i) palette[i] = InOrder(kOpaque | screen.Rgb(static_cast<std::uint8_t>(i)), order);
  return palette;
}

bool Always() { return true; }

// The picture through the palette: a table of all 256 pairs of the 16
// colours, indexed by the two pixels' indices, turns each pair into one
// 8-byte value. Eight pixels are read as one 64-bit word, whose masked
// bytes fold into four pair indices at once (the picture's size is a
// multiple of 8); machines that keep the first byte elsewhere than in the
// low bits take the pairs one by one.
void ConvertPortable(const Palette& palette, const std::uint8_t* in, std::uint32_t* out) {
  std::array<std::uint64_t, 256> pairs;
  for (int i = 0; i < 256; ++i) {
    const PixelPair pair = {palette[i & 15], palette[i >> 4]};
    std::memcpy(&pairs[i], &pair, sizeof pair);
  }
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

// The three varying bytes of each colour (the fourth, the top byte of the
// word, is always 0xFF): plane b holds byte b of each of the 16 colours,
// for the byte-shuffle paths.
using Planes = std::array<std::array<std::uint8_t, 16>, 3>;
Planes PlanesOf(const Palette& palette) {
  Planes planes;
  for (int i = 0; i < 16; ++i)
    for (int b = 0; b < 3; ++b) planes[b][i] = static_cast<std::uint8_t>(palette[i] >> (8 * b));
  return planes;
}

#if defined(__x86_64__) || defined(__i386__)
bool HasAvx512() { return __builtin_cpu_supports("avx512f"); }
bool HasAvx2() { return __builtin_cpu_supports("avx2"); }

// The 16 colours fill one 512-bit register: 16 indices widened to 32 bits
// each pick their colour with one permute (which reads only the low four
// bits of each index), and one 64-byte store writes the 16 pixels. The
// zero-masked forms with every lane selected are the plain instructions;
// GCC 12's plain intrinsics warn of their own undefined start value.
__attribute__((target("avx512f"))) void ConvertAvx512(const Palette& palette, const std::uint8_t* in,
                                                       std::uint32_t* out) {
  constexpr __mmask16 kAll = 0xFFFF;
  const __m512i colours = _mm512_loadu_si512(palette.data());
  static_assert(kTotal % 16 == 0);
  for (int i = 0; i < kTotal; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m512i index = _mm512_maskz_cvtepu8_epi32(kAll, bytes);
    _mm512_storeu_si512(out + i, _mm512_maskz_permutexvar_epi32(kAll, index, colours));
  }
}

// The picture through the palette 32 pixels at a time: each of the first
// three bytes of a pixel has its own 16-entry table, looked up by byte
// shuffles on the indices' low nibbles, and the fourth is always 0xFF;
// interleaving the four gives 32 pixels. The unpacks work within each
// 16-byte half, so each result holds pixels from both halves of the 32:
// they are stored 16 bytes at a time, which costs no more than putting the
// halves in order first.
__attribute__((target("avx2"))) void ConvertAvx2(const Palette& palette, const std::uint8_t* in,
                                                  std::uint32_t* out) {
  alignas(16) const Planes planes = PlanesOf(palette);
  __m256i table[3];
  for (int b = 0; b < 3; ++b)
    table[b] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(planes[b].data())));
  const __m256i opaque = _mm256_set1_epi8(static_cast<char>(kOpaque >> 24));
  const __m256i nibble = _mm256_set1_epi8(15);
  static_assert(kTotal % 32 == 0);
  for (int i = 0; i < kTotal; i += 32) {
    const __m256i index =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), nibble);
    const __m256i b = _mm256_shuffle_epi8(table[0], index);
    const __m256i g = _mm256_shuffle_epi8(table[1], index);
    const __m256i r = _mm256_shuffle_epi8(table[2], index);
    const __m256i bg_low = _mm256_unpacklo_epi8(b, g);   // pixels 0-7 | 16-23
    const __m256i bg_high = _mm256_unpackhi_epi8(b, g);  // pixels 8-15 | 24-31
    const __m256i ra_low = _mm256_unpacklo_epi8(r, opaque);
    const __m256i ra_high = _mm256_unpackhi_epi8(r, opaque);
    const __m256i p0 = _mm256_unpacklo_epi16(bg_low, ra_low);    // pixels 0-3 | 16-19
    const __m256i p1 = _mm256_unpackhi_epi16(bg_low, ra_low);    // 4-7 | 20-23
    const __m256i p2 = _mm256_unpacklo_epi16(bg_high, ra_high);  // 8-11 | 24-27
    const __m256i p3 = _mm256_unpackhi_epi16(bg_high, ra_high);  // 12-15 | 28-31
    auto* dst = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(dst, _mm256_castsi256_si128(p0));
    _mm_storeu_si128(dst + 1, _mm256_castsi256_si128(p1));
    _mm_storeu_si128(dst + 2, _mm256_castsi256_si128(p2));
    _mm_storeu_si128(dst + 3, _mm256_castsi256_si128(p3));
    _mm_storeu_si128(dst + 4, _mm256_extracti128_si256(p0, 1));
    _mm_storeu_si128(dst + 5, _mm256_extracti128_si256(p1, 1));
    _mm_storeu_si128(dst + 6, _mm256_extracti128_si256(p2, 1));
    _mm_storeu_si128(dst + 7, _mm256_extracti128_si256(p3, 1));
  }
}

constexpr ConversionPath kPaths[] = {
    {"avx512", HasAvx512, ConvertAvx512},
    {"avx2", HasAvx2, ConvertAvx2},
    {"portable", Always, ConvertPortable},
};
#elif defined(__wasm_simd128__)
// The page's build has WebAssembly's 128-bit vectors, fixed when it is
// built: the same planes and interleaving as the AVX2 path, 16 pixels at a
// time, with runs of one colour stored as such.
struct WasmPlanes {
  v128_t first, second, third, opaque;
};

// 16 pixels from their indices' low nibbles.
inline void ConvertSixteen(const WasmPlanes& planes, v128_t index, std::uint32_t* dst) {
  const v128_t b = wasm_i8x16_swizzle(planes.first, index);
  const v128_t g = wasm_i8x16_swizzle(planes.second, index);
  const v128_t r = wasm_i8x16_swizzle(planes.third, index);
  const v128_t bg_low = wasm_i8x16_shuffle(b, g, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const v128_t bg_high = wasm_i8x16_shuffle(b, g, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  const v128_t ra_low = wasm_i8x16_shuffle(r, planes.opaque, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const v128_t ra_high =
      wasm_i8x16_shuffle(r, planes.opaque, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  wasm_v128_store(dst, wasm_i16x8_shuffle(bg_low, ra_low, 0, 8, 1, 9, 2, 10, 3, 11));
  wasm_v128_store(dst + 4, wasm_i16x8_shuffle(bg_low, ra_low, 4, 12, 5, 13, 6, 14, 7, 15));
  wasm_v128_store(dst + 8, wasm_i16x8_shuffle(bg_high, ra_high, 0, 8, 1, 9, 2, 10, 3, 11));
  wasm_v128_store(dst + 12, wasm_i16x8_shuffle(bg_high, ra_high, 4, 12, 5, 13, 6, 14, 7, 15));
}

// Whether the 64 indices at `in` all have the low nibble of `same`'s bytes.
inline bool AllLike(const std::uint8_t* in, v128_t same, v128_t nibble) {
  v128_t differ = wasm_v128_xor(wasm_v128_load(in), same);
  for (int k = 16; k < 64; k += 16) differ = wasm_v128_or(differ, wasm_v128_xor(wasm_v128_load(in + k), same));
  return !wasm_v128_any_true(wasm_v128_and(differ, nibble));
}

// Every screen is mostly one background with line figures and text on it,
// so most blocks of 64 indices have one low nibble: such a block is 16
// stores of its colour, a run of them one loop. Four of a block's bytes (its
// ends and its middle) are held to its first before its 64 are: a block
// where they differ, as in a varied picture, goes to the shuffles at the
// cost of a few scalar loads. The last block always takes the shuffles, so
// that the loop's one exit comes after them: WebAssembly engines compute
// the planes beside their only use, which would otherwise be inside the
// loop.
void ConvertWasm128(const Palette& palette, const std::uint8_t* in, std::uint32_t* out) {
  alignas(16) const Planes planes = PlanesOf(palette);
  const WasmPlanes vectors = {wasm_v128_load(planes[0].data()), wasm_v128_load(planes[1].data()),
                              wasm_v128_load(planes[2].data()),
                              wasm_i8x16_splat(static_cast<std::int8_t>(kOpaque >> 24))};
  const v128_t nibble = wasm_i8x16_splat(15);
  constexpr int kBlock = 64;
  constexpr int kLast = kTotal - kBlock;
  static_assert(kTotal % kBlock == 0);
  int i = 0;
  for (;;) {
    const std::uint8_t* block = in + i;
    const unsigned first = block[0];
    if (i < kLast && ((first ^ block[31]) | (first ^ block[32]) | (first ^ block[63])) % 16 == 0) {
      const v128_t same = wasm_i8x16_splat(static_cast<std::int8_t>(first));
      if (AllLike(block, same, nibble)) {
        const v128_t colour = wasm_i32x4_splat(static_cast<std::int32_t>(palette[first % 16]));
        do {
          for (int k = 0; k < kBlock; k += 4) wasm_v128_store(out + i + k, colour);
          i += kBlock;
        } while (i < kLast && AllLike(in + i, same, nibble));
      }
    }
    for (int k = i; k < i + kBlock; k += 16)
      ConvertSixteen(vectors, wasm_v128_and(wasm_v128_load(in + k), nibble), out + k);
    i += kBlock;
    if (i == kTotal) break;
  }
}

constexpr ConversionPath kPaths[] = {
    {"wasm-simd128", Always, ConvertWasm128},
    {"portable", Always, ConvertPortable},
};
#else
constexpr ConversionPath kPaths[] = {
    {"portable", Always, ConvertPortable},
};
#endif

// The first path this processor runs, found once.
Conversion ChosenConversion() {
  for (const ConversionPath& path : kPaths)
    if (path.supported()) return path.convert;
  return ConvertPortable;
}

}  // namespace

std::span<const ConversionPath> ConversionPaths() { return kPaths; }

}  // namespace render_detail

namespace {

// The text screen: each cell's glyph from the 8x16 font, foreground the low
// nibble of its attribute and background the next three bits (no blink).
void RenderText(const Screen& screen, std::uint32_t* out, PixelOrder order) {
  constexpr int kWidth = kTextColumns * kCellWidth;
  render_detail::Palette colours;
  for (int i = 0; i < 16; ++i) colours[i] = render_detail::InOrder(render_detail::kOpaque | kStandardPalette[i], order);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell cell = screen.cells[row][column];
      const std::uint32_t fg = colours[cell.attr & 15];
      const std::uint32_t bg = colours[(cell.attr >> 4) & 7];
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

void RenderScreen(const Screen& screen, std::uint32_t* out, PixelOrder order) {
  static const render_detail::Conversion convert = render_detail::ChosenConversion();
  if (screen.mode == DisplayMode::Graphics) {
    convert(render_detail::PaletteOf(screen, order), screen.pixels.data(), out);
  } else {
    RenderText(screen, out, order);
  }
}

}  // namespace zdoran
