// SPDX-License-Identifier: MIT
// Drawing whole screens into the framebuffer, and showing the framebuffer.
//
// BM_DrawScreen/0 is the main menu, BM_DrawScreen/1 to /8 the result
// screens: every call of the screen, the reading of its measurements
// included, on a host that never pauses. Beside them one memset of the
// indexed frame. The conversion of the frame to 32-bit pixels beside a
// memset of the same 32-bit output (the floor for writing it: no reads),
// and a memcpy of a 32-bit frame (which reads four times what the
// conversion reads).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "device/render.h"
#include "device/screen.h"
#include "screens.h"

namespace zdoran::bench {
namespace {

void BM_DrawScreen(benchmark::State& state) {
  const ScreenCase& screen = kScreens[state.range(0)];
  BoundMachine bound;
  try {
    if (!RunScreen(bound, screen)) state.SkipWithError("the screen left keys unread");
  } catch (const KeysRanOut&) {
    state.SkipWithError("the screen waited for more keys");
  } catch (const ProgramEnd& end) {
    state.SkipWithError(("the program ended with status " + std::to_string(end.status)).c_str());
  }
  if (state.error_occurred()) return;
  for (auto _ : state) {
    RunScreen(bound, screen);
    benchmark::DoNotOptimize(bound.machine->screen.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawScreen)->DenseRange(0, 8);

// --- Whole frames -------------------------------------------------------

constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

// A page-aligned buffer, as the framebuffer and the texture staging buffer are.
struct PageBuffer {
  explicit PageBuffer(std::size_t bytes)
      : data(static_cast<std::uint8_t*>(std::aligned_alloc(4096, bytes))), size(bytes) {
    std::memset(data, 1, size);
  }
  ~PageBuffer() { std::free(data); }
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  std::uint8_t* data;
  std::size_t size;
};

// One memset of a page-aligned frame of `bytes`, its value changing each time.
void MemsetFrame(benchmark::State& state, std::size_t bytes) {
  PageBuffer frame(bytes);
  int value = 0;
  for (auto _ : state) {
    std::memset(frame.data, value, frame.size);
    value = (value + 1) & 15;
    benchmark::DoNotOptimize(frame.data);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size));
}

void BM_MemsetFrame(benchmark::State& state) { MemsetFrame(state, kPixels); }
BENCHMARK(BM_MemsetFrame);

// The main menu's picture through the palette into a 32-bit staging buffer.
void BM_PresentFrame(benchmark::State& state) {
  BoundMachine bound;
  PageBuffer texture(kPixels * 4);
  auto* out = reinterpret_cast<std::uint32_t*>(texture.data);
  for (auto _ : state) {
    RenderScreen(bound.machine->screen, out, PixelOrder::Argb);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * texture.size));
}
BENCHMARK(BM_PresentFrame);

// The same 32-bit output as the conversion's, only written.
void BM_MemsetFrame32(benchmark::State& state) { MemsetFrame(state, kPixels * 4); }
BENCHMARK(BM_MemsetFrame32);

void BM_MemcpyFrame(benchmark::State& state) {
  PageBuffer from(kPixels * 4), to(kPixels * 4);
  for (auto _ : state) {
    std::memcpy(to.data, from.data, to.size);
    benchmark::DoNotOptimize(to.data);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * to.size));
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace
}  // namespace zdoran::bench
