// SPDX-License-Identifier: MIT
// The page's benchmarks: the nine screens and the frame conversion, timed
// without a benchmark library so that the same source runs as WebAssembly
// under node (built as the page is built) and natively (built as the
// program is). Each case is warmed up, then timed in repetitions of a batch
// long enough to read the clock well; one JSON line per case gives the time
// of one run, the median and extremes of the repetitions, and each
// repetition's figure.
//
// Before timing, every conversion that this build runs is held to the one
// every build has, on every byte value and background: the page's SIMD
// path is tested here, where it runs.
//
// Usage: driver [REPETITIONS [MILLISECONDS_PER_BATCH]]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "device/render.h"
#include "device/render_paths.h"
#include "device/screen.h"
#include "screens.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// In a browser page, puts the canvas bytes at `rgba` on a canvas of the
// page, as the page's own present does: straight from the program's
// memory. Returns 0 where there is no page (under node).
EM_JS(int, zdoran_bench_put_canvas, (const void* rgba, int width, int height), {
  if (typeof document === 'undefined') return 0;
  if (!Module.benchCanvas) {
    Module.benchCanvas = document.createElement('canvas');
    Module.benchCanvas.width = width;
    Module.benchCanvas.height = height;
    document.body.append(Module.benchCanvas);
    Module.benchContext = Module.benchCanvas.getContext('2d');
  }
  Module.benchContext.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height), 0, 0);
  return 1;
});
#else
int zdoran_bench_put_canvas(const void*, int, int) { return 0; }
#endif

namespace {

using zdoran::bench::BoundMachine;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPixels = static_cast<std::size_t>(zdoran::kScreenWidth) * zdoran::kScreenHeight;

// Between cases the page's build gives the event loop a turn, as the page
// does while it waits; it also makes this build instrument its calls for
// suspending as the page's is.
void Breathe() {
#if defined(__EMSCRIPTEN__)
  emscripten_sleep(0);
#endif
}

// Every conversion this build runs gives the portable one's pixels.
bool ConversionsAgree() {
  auto screen = std::make_unique<zdoran::Screen>();
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < kPixels; ++i) {
    seed = seed * 1103515245u + 12345u;
    screen->pixels[i] = i < 256 * 65 ? static_cast<std::uint8_t>(i % 256 + i / 256) : static_cast<std::uint8_t>(seed >> 16);
  }
  const auto paths = zdoran::render_detail::ConversionPaths();
  std::vector<std::uint32_t> portable(kPixels), other(kPixels);
  for (int background = 0; background < 16; ++background) {
    zdoran::render_detail::Palette palette;
    for (int i = 0; i < 16; ++i) palette[i] = 0xFF000000u | zdoran::kStandardPalette[i == 0 ? background : i];
    paths.back().convert(palette, screen->pixels.data(), portable.data());
    for (const auto& path : paths) {
      if (!path.supported()) continue;
      path.convert(palette, screen->pixels.data(), other.data());
      if (portable != other) return false;
    }
  }
  return true;
}

struct Figures {
  double median, min, max;  // ns per run
  std::vector<double> samples;  // each repetition's, in ns per run
};

template <typename Run>
Figures Time(Run run, int repetitions, double batch_ms) {
  // Warm up, and find how many runs make a batch.
  long count = 1;
  for (;;) {
    const auto start = Clock::now();
    for (long i = 0; i < count; ++i) run();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ms >= batch_ms) break;
    count *= 2;
  }
  std::vector<double> ns;
  for (int r = 0; r < repetitions; ++r) {
    const auto start = Clock::now();
    for (long i = 0; i < count; ++i) run();
    ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(count));
  }
  std::vector<double> sorted = ns;
  std::sort(sorted.begin(), sorted.end());
  return {sorted[sorted.size() / 2], sorted.front(), sorted.back(), ns};
}

void Print(const std::string& name, const Figures& f) {
  std::string samples;
  for (const double ns : f.samples) {
    char number[32];
    std::snprintf(number, sizeof number, "%s%.1f", samples.empty() ? "" : ", ", ns);
    samples += number;
  }
  std::printf("{\"name\": \"%s\", \"ns\": %.1f, \"min\": %.1f, \"max\": %.1f, \"samples\": [%s]}\n", name.c_str(),
              f.median, f.min, f.max, samples.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const double batch_ms = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 50.0;
  if (!ConversionsAgree()) {
    std::fprintf(stderr, "the frame conversion of this build differs from the portable one\n");
    return 1;
  }
  BoundMachine bound;
  for (std::size_t k = 0; k < std::size(zdoran::bench::kScreens); ++k) {
    Breathe();
    const auto& screen = zdoran::bench::kScreens[k];
    try {
      if (!zdoran::bench::RunScreen(bound, screen)) {
        std::fprintf(stderr, "screen %zu left keys unread\n", k);
        return 1;
      }
    } catch (...) {
      std::fprintf(stderr, "screen %zu did not run to its end\n", k);
      return 1;
    }
    Print("DrawScreen/" + std::to_string(k), Time([&] { zdoran::bench::RunScreen(bound, screen); }, repetitions, batch_ms));
  }
  Breathe();
  BoundMachine menu;
  std::vector<std::uint32_t> texture(kPixels);
  // The whole way from the frame to the bytes the canvas takes.
  Print("PresentFrame", Time([&] { zdoran::RenderScreen(menu.machine->screen, texture.data(), zdoran::PixelOrder::Rgba); },
                             repetitions, batch_ms));
  // In a browser, the page's whole way: the conversion and the canvas put.
  if (zdoran_bench_put_canvas(texture.data(), zdoran::kScreenWidth, zdoran::kScreenHeight) != 0) {
    Print("PresentFrameToCanvas", Time(
        [&] {
          zdoran::RenderScreen(menu.machine->screen, texture.data(), zdoran::PixelOrder::Rgba);
          zdoran_bench_put_canvas(texture.data(), zdoran::kScreenWidth, zdoran::kScreenHeight);
        },
        repetitions, batch_ms));
    // The canvas's own share: putImageData of the same bytes alone.
    Print("CanvasPut", Time([&] { zdoran_bench_put_canvas(texture.data(), zdoran::kScreenWidth, zdoran::kScreenHeight); },
                            repetitions, batch_ms));
  }
  std::printf("{\"done\": true}\n");
  std::fflush(stdout);
  return 0;
}
