// SPDX-License-Identifier: MIT
// What tests look at inside the devices, and the one switch they turn: the
// devices name this probe their friend, so that the program's own interface
// stays what the program uses.
#pragma once

#include <string_view>

#include "device/console.h"
#include "device/graphics.h"

namespace zdoran::testing {

struct DeviceProbe {
  // The text cursor, 1-based.
  static int CursorColumn(const TextConsole& console) { return console.cursor_x_; }
  static int CursorRow(const TextConsole& console) { return console.cursor_y_; }
  // The line being typed or last delivered.
  static std::string_view InputLine(const TextConsole& console) { return console.InputLine(); }
  // Takes the stroked font away (or gives it back), to see the fallback.
  static void SetStrokedFontAvailable(GraphicsDevice& graphics, bool available) {
    graphics.stroked_font_available_ = available;
  }
};

}  // namespace zdoran::testing
