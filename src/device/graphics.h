// SPDX-License-Identifier: MIT
// The graphics device: 640x480 in 16 colours, drawn by our own rasteriser
// into the screen's picture.
#pragma once

#include <cstdint>
#include <string_view>

#include "device/screen.h"

namespace zdoran {

class CallTrace;
class Host;
class TextConsole;
namespace testing {
struct DeviceProbe;
}

class GraphicsDevice {
 public:
  GraphicsDevice(Screen& screen, TextConsole& console, Host& host, CallTrace* trace);

  // The operations the program uses (traced).
  void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path);
  void ClearDevice();
  void SetBkColor(std::uint8_t color);
  void SetColor(std::uint8_t color);
  void Line(int x1, int y1, int x2, int y2);
  void Circle(int x, int y, int radius);
  void Arc(int x, int y, int start_angle, int end_angle, int radius);
  void Ellipse(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius);
  void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top);
  void SetTextStyle(int font, int direction, int char_size);
  void OutTextXY(int x, int y, std::string_view cp437_text);

 private:
  friend struct testing::DeviceProbe;

  // Ends the program with the device's fatal error unless InitGraph succeeded.
  void RequireGraphics();
  DrawnText TextBox(int x, int y, std::string_view cp437_text, bool vertical) const;

  Screen& screen_;
  TextConsole& console_;
  Host& host_;
  CallTrace* trace_;
  bool initialized_ = false;
  bool stroked_font_available_ = true;
  std::uint8_t color_ = 15;
  std::uint8_t fill_color_ = 15;
  int font_ = 0;
  int direction_ = 0;
  int char_size_ = 1;
};

}  // namespace zdoran
