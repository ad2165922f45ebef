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
// every build has, on every byte value, background and run of one colour
// (tests/support/conversion_picture.h, which web.conversion runs too).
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
#include "support/conversion_picture.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// In a browser page, puts the canvas bytes at `rgba` on a canvas of the
// page, as the page's own present does: straight from the program's
// memory, into a 2D context made with the options of page.js's (opaque:
// Chromium then keeps no alpha of its own, and putImageData costs about
// half what it costs on a default context). Returns 0 where there is no
// page (under node).
EM_JS(int, zdoran_bench_put_canvas, (const void* rgba, int width, int height), {
  if (typeof document === 'undefined') return 0;
  if (!Module.benchCanvas) {
    Module.benchCanvas = document.createElement('canvas');
    Module.benchCanvas.width = width;
    Module.benchCanvas.height = height;
    document.body.append(Module.benchCanvas);
    Module.benchContext = Module.benchCanvas.getContext('2d', { alpha: false });
  }
  Module.benchContext.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height), 0, 0);
  return 1;
});

// The way tried in place of the 2D canvas: the frame's index bytes at
// `indices`, straight from the program's memory, into a one-byte-a-pixel
// WebGL2 texture, and one quad whose fragment shader looks each index's low
// nibble up in the 16 colours of `palette` (0xAARRGGBB words); the canvas
// keeps its picture (preserveDrawingBuffer), as the page's picture saving
// needs, and gl.finish() waits until the picture is drawn, so that the GPU
// process's work is inside the figure. Returns 0 without WebGL2. The first
// call prints the renderer.
EM_JS(int, zdoran_bench_put_webgl, (const void* indices, const std::uint32_t* palette, int width, int height), {
  if (typeof document === 'undefined') return 0;
  if (!Module.benchGl) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    document.body.append(canvas);
    const gl = canvas.getContext('webgl2', { alpha: false, antialias: false, depth: false, preserveDrawingBuffer: true });
    if (!gl) return 0;
    const shader = (type, source) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, source);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
      return s;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, '#version 300 es\nin vec2 corner; void main() { gl_Position = vec4(corner, 0.0, 1.0); }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, '#version 300 es\nprecision mediump float; uniform highp usampler2D indices; ' +
      'uniform vec4 colours[16]; uniform int rows; out vec4 colour; void main() { ' +
      'uint index = texelFetch(indices, ivec2(int(gl_FragCoord.x), rows - 1 - int(gl_FragCoord.y)), 0).r & 15u; ' +
      'colour = colours[index]; }'));
    gl.bindAttribLocation(program, 0, 'corner');
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texStorage2D(gl.TEXTURE_2D, 1, gl.R8UI, width, height);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.uniform1i(gl.getUniformLocation(program, 'rows'), height);
    Module.benchGl = gl;
    Module.benchColours = gl.getUniformLocation(program, 'colours');
    Module.benchFloats = new Float32Array(64);
    const debug = gl.getExtension('WEBGL_debug_renderer_info');
    console.log(JSON.stringify({ renderer: gl.getParameter(debug ? debug.UNMASKED_RENDERER_WEBGL : gl.RENDERER) }));
  }
  const gl = Module.benchGl;
  const floats = Module.benchFloats;
  for (let i = 0; i < 16; ++i) {
    const argb = HEAPU32[(palette >> 2) + i];
    floats[4 * i] = ((argb >> 16) & 255) / 255;
    floats[4 * i + 1] = ((argb >> 8) & 255) / 255;
    floats[4 * i + 2] = (argb & 255) / 255;
    floats[4 * i + 3] = 1;
  }
  gl.uniform4fv(Module.benchColours, floats);
  gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RED_INTEGER, gl.UNSIGNED_BYTE, HEAPU8, indices);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  gl.finish();
  return 1;
});

// Whether the WebGL canvas shows the RGBA bytes at `rgba`, pixel for pixel.
EM_JS(int, zdoran_bench_webgl_shows, (const void* rgba, int width, int height), {
  const gl = Module.benchGl;
  const read = new Uint8Array(width * height * 4);
  gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, read);
  const row = width * 4;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < row; ++x)
      if (read[(height - 1 - y) * row + x] !== HEAPU8[rgba + y * row + x]) return 0;
  return 1;
});
#else
int zdoran_bench_put_canvas(const void*, int, int) { return 0; }
int zdoran_bench_put_webgl(const void*, const std::uint32_t*, int, int) { return 0; }
int zdoran_bench_webgl_shows(const void*, int, int) { return 0; }
#endif

namespace {

using zdoran::bench::BoundMachine;
using Clock = std::chrono::steady_clock;

// Between cases the page's build gives the event loop a turn, as the page
// does while it waits; it also makes this build instrument its calls for
// suspending as the page's is.
void Breathe() {
#if defined(__EMSCRIPTEN__)
  emscripten_sleep(0);
#endif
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
  if (!zdoran::testing::ConversionsAgree(stderr)) return 1;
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
  // The page's frame buffer.
  zdoran::PictureBuffer picture;
  std::uint32_t* const texture = picture.data();
  // The whole way from the frame to the bytes the canvas takes.
  Print("PresentFrame", Time([&] { zdoran::RenderScreen(menu.machine->screen, texture, zdoran::PixelOrder::Rgba); },
                             repetitions, batch_ms));
  // For the record, the same way from a frame without a block of one
  // colour: the menu's screen with each pixel's index (x + y) & 15, every
  // neighbour differing. The page's conversion stores runs of one colour
  // at once; this is what its test costs where there are none.
  auto varied = std::make_unique<zdoran::Screen>(menu.machine->screen);
  for (int y = 0; y < zdoran::kScreenHeight; ++y)
    for (int x = 0; x < zdoran::kScreenWidth; ++x) varied->Row(y)[x] = static_cast<std::uint8_t>((x + y) & 15);
  Print("PresentVariedFrame",
        Time([&] { zdoran::RenderScreen(*varied, texture, zdoran::PixelOrder::Rgba); }, repetitions, batch_ms));
  // In a browser, the page's whole way: the conversion and the canvas put.
  if (zdoran_bench_put_canvas(texture, zdoran::kScreenWidth, zdoran::kScreenHeight) != 0) {
    Print("PresentFrameToCanvas", Time(
        [&] {
          zdoran::RenderScreen(menu.machine->screen, texture, zdoran::PixelOrder::Rgba);
          zdoran_bench_put_canvas(texture, zdoran::kScreenWidth, zdoran::kScreenHeight);
        },
        repetitions, batch_ms));
    // The canvas's own share: putImageData of the same bytes alone.
    Print("CanvasPut", Time([&] { zdoran_bench_put_canvas(texture, zdoran::kScreenWidth, zdoran::kScreenHeight); },
                            repetitions, batch_ms));
  }
  // The WebGL way from the same frame to the picture, its 16 colours taken
  // afresh each time as the page would; held to the conversion's picture
  // first.
  const zdoran::Screen& frame = menu.machine->screen;
  std::uint32_t palette[16];
  const auto webgl = [&] {
    for (int i = 0; i < 16; ++i) palette[i] = frame.Rgb(static_cast<std::uint8_t>(i));
    return zdoran_bench_put_webgl(frame.pixels.data(), palette, zdoran::kScreenWidth, zdoran::kScreenHeight);
  };
  if (webgl() != 0) {
    if (zdoran_bench_webgl_shows(texture, zdoran::kScreenWidth, zdoran::kScreenHeight) == 0) {
      std::fprintf(stderr, "the WebGL picture differs from the converted frame\n");
      return 1;
    }
    Print("PresentFrameWebGl", Time(webgl, repetitions, batch_ms));
  }
  std::printf("{\"done\": true}\n");
  std::fflush(stdout);
  return 0;
}
