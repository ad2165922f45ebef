// SPDX-License-Identifier: MIT
// The graphics device's operations: tracing, state and the fatal error when
// the device was never initialised; the pixels are the rasteriser's.
#include "device/graphics.h"

#include <algorithm>
#include <string>

#include "device/console.h"
#include "device/host.h"
#include "device/raster.h"
#include "device/trace.h"
#include "runtime/ending.h"

namespace zdoran {

namespace {

// The adapter and mode InitGraph reports when it succeeds: VGA, 640x480.
constexpr std::int16_t kDetectedDriver = 9;
constexpr std::int16_t kDetectedMode = 2;
constexpr std::int16_t kNotDetected = -2;

// Character sizes run from 1 to 10; others are taken as the nearest.
int ClampSize(int size) { return std::clamp(size, 1, 10); }

}  // namespace

GraphicsDevice::GraphicsDevice(Screen& screen, TextConsole& console, Host& host, CallTrace* trace)
    : screen_(screen), console_(console), host_(host), trace_(trace) {}

void GraphicsDevice::RequireGraphics() {
  if (initialized_) return;
  console_.DeviceWriteLine("Graphics error: graphics not initialized (use InitGraph)");
  ExitProgram(1);
}

void GraphicsDevice::InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view) {
  if (trace_ != nullptr) trace_->Call("InitGraph");
  if (!host_.GraphicsAvailable()) {
    // The display stays as it is, text mode included.
    initialized_ = false;
    driver = kNotDetected;
    return;
  }
  driver = kDetectedDriver;
  mode = kDetectedMode;
  initialized_ = true;
  screen_.mode = DisplayMode::Graphics;
  screen_.pixels.fill(0);
  screen_.background = 0;
  color_ = 15;
  fill_color_ = 15;
  font_ = 0;
  direction_ = 0;
  char_size_ = 1;
  screen_.words.WipeAll();
  screen_.Touch();
}

void GraphicsDevice::ClearDevice() {
  if (trace_ != nullptr) trace_->Call("ClearDevice");
  RequireGraphics();
  screen_.pixels.fill(0);
  screen_.words.WipeAll();
  screen_.Touch();
}

void GraphicsDevice::SetBkColor(std::uint8_t color) {
  if (trace_ != nullptr) trace_->Call("SetBkColor", {color});
  RequireGraphics();
  // A palette change: every pixel of colour 0 shows the new colour at once.
  screen_.background = color & 15;
  screen_.Touch();
}

void GraphicsDevice::SetColor(std::uint8_t color) {
  if (trace_ != nullptr) trace_->Call("SetColor", {color});
  RequireGraphics();
  color_ = color & 15;
}

void GraphicsDevice::Line(int x1, int y1, int x2, int y2) {
  if (trace_ != nullptr) trace_->Call("Line", {x1, y1, x2, y2});
  RequireGraphics();
  raster::DrawLine(screen_, x1, y1, x2, y2, color_);
  screen_.Touch();
}

void GraphicsDevice::Circle(int x, int y, int radius) {
  if (trace_ != nullptr) trace_->Call("Circle", {x, y, radius});
  RequireGraphics();
  raster::DrawEllipseArc(screen_, x, y, 0, 360, radius, radius, color_);
  screen_.Touch();
}

void GraphicsDevice::Arc(int x, int y, int start_angle, int end_angle, int radius) {
  if (trace_ != nullptr) trace_->Call("Arc", {x, y, start_angle, end_angle, radius});
  RequireGraphics();
  raster::DrawEllipseArc(screen_, x, y, start_angle, end_angle, radius, radius, color_);
  screen_.Touch();
}

void GraphicsDevice::Ellipse(int x, int y, int start_angle, int end_angle, int x_radius,
                             int y_radius) {
  if (trace_ != nullptr) trace_->Call("Ellipse", {x, y, start_angle, end_angle, x_radius, y_radius});
  RequireGraphics();
  raster::DrawEllipseArc(screen_, x, y, start_angle, end_angle, x_radius, y_radius, color_);
  screen_.Touch();
}

void GraphicsDevice::Bar3D(int x1, int y1, int x2, int y2, int depth, bool top) {
  if (trace_ != nullptr) trace_->Call("Bar3D", {x1, y1, x2, y2, depth, top ? 1 : 0});
  RequireGraphics();
  using raster::Coord;
  const Coord left = std::min(x1, x2);
  const Coord right = std::max(x1, x2);
  const Coord upper = std::min(y1, y2);
  const Coord lower = std::max(y1, y2);
  raster::FillRect(screen_, left, upper, right, lower, fill_color_);
  raster::DrawLine(screen_, left, upper, right, upper, color_);
  raster::DrawLine(screen_, right, upper, right, lower, color_);
  raster::DrawLine(screen_, right, lower, left, lower, color_);
  raster::DrawLine(screen_, left, lower, left, upper, color_);
  // The depth edges recede `depth` pixels to the right and three quarters
  // of that upward, as an oblique view from the lower left shows them.
  const Coord dx = depth;
  const Coord dy = static_cast<Coord>(depth) * 3 / 4;
  raster::DrawLine(screen_, right, lower, right + dx, lower - dy, color_);
  raster::DrawLine(screen_, right + dx, lower - dy, right + dx, upper - dy, color_);
  if (top) {
    raster::DrawLine(screen_, right, upper, right + dx, upper - dy, color_);
    raster::DrawLine(screen_, right + dx, upper - dy, left + dx, upper - dy, color_);
    raster::DrawLine(screen_, left + dx, upper - dy, left, upper, color_);
  }
  screen_.Touch();
}

void GraphicsDevice::SetTextStyle(int font, int direction, int char_size) {
  if (trace_ != nullptr) trace_->Call("SetTextStyle", {font, direction, char_size});
  RequireGraphics();
  direction_ = direction == 0 ? 0 : 2;
  if (font == 1 && stroked_font_available_) {
    font_ = 1;
    char_size_ = ClampSize(char_size);
  } else if (font == 0) {
    font_ = 0;
    char_size_ = ClampSize(char_size);
  } else {
    // A font that cannot be had: the bitmap font at size 1 stands in.
    font_ = 0;
    char_size_ = 1;
  }
}

// The record of a text drawn in the current style: its box as the
// rasteriser lays it out.
DrawnText GraphicsDevice::TextBox(int x, int y, std::string_view cp437_text, bool vertical) const {
  int length;
  int across;
  int advance = 0;
  if (font_ == 1) {
    const raster::TextExtent extent = raster::StrokedTextExtent(cp437_text, char_size_);
    length = static_cast<int>(extent.length);
    across = static_cast<int>(extent.height);
  } else {
    advance = 8 * char_size_;
    length = advance * static_cast<int>(cp437_text.size());
    across = advance;
  }
  return {x, y, vertical ? across : length, vertical ? length : across, advance, color_, vertical,
          std::string(cp437_text)};
}

void GraphicsDevice::OutTextXY(int x, int y, std::string_view cp437_text) {
  if (trace_ != nullptr) {
    trace_->Line("OutTextXY(" + std::to_string(x) + "," + std::to_string(y) + ",\"" +
                 CallTrace::Quote(cp437_text) + "\")");
  }
  RequireGraphics();
  const bool vertical = direction_ != 0;
  if (font_ == 1) {
    raster::DrawStrokedText(screen_, x, y, cp437_text, char_size_, vertical, color_);
  } else {
    raster::DrawBitmapText(screen_, x, y, cp437_text, char_size_, vertical, color_);
  }
  screen_.words.Drew(TextBox(x, y, cp437_text, vertical));
  screen_.Touch();
}

}  // namespace zdoran
