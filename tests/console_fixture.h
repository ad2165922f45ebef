// SPDX-License-Identifier: MIT
// A console on a scripted keyboard, for the console and line input tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/console.h"
#include "device/font_data.h"
#include "device/host.h"
#include "device/screen.h"
#include "device/trace.h"
#include "support/device_probe.h"
#include "support/scripted_host.h"

namespace zdoran::testing {

class ConsoleTest : public ::testing::Test {
 protected:
  std::vector<std::string> TraceLines() {
    trace.Flush();
    return lines;
  }

  // Runs f and returns the status it ends the program with, or -1.
  template <class F>
  static int EndStatus(F f) {
    try {
      f();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }

  std::string RowText(int row) const {
    std::string text;
    for (const TextCell& cell : screen.cells[row - 1]) text += static_cast<char>(cell.ch);
    return text;
  }

  // The text row as written from column 1, trailing blanks dropped.
  std::string RowStart(int row) const {
    std::string text = RowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // Whether the picture's cell at (column, row) shows ch as the console
  // draws it: glyph pixels light grey (7), the rest black (0).
  ::testing::AssertionResult CellShows(std::uint8_t ch, int column, int row) const {
    for (int dy = 0; dy < kCellHeight; ++dy) {
      const std::uint8_t* pixels = screen.Row((row - 1) * kCellHeight + dy) + (column - 1) * kCellWidth;
      for (int dx = 0; dx < kCellWidth; ++dx) {
        const int want = (kFont8x16[ch][dy] & (0x80 >> dx)) ? 7 : 0;
        if (pixels[dx] != want)
          return ::testing::AssertionFailure()
                 << "pixel (" << dx << "," << dy << ") of cell (" << column << "," << row << ") is "
                 << int(pixels[dx]) << ", not " << want;
      }
    }
    return ::testing::AssertionSuccess();
  }

  // Every pixel of picture rows [first, last] has colour c.
  ::testing::AssertionResult RowsAre(int first, int last, std::uint8_t c) const {
    for (int y = first; y <= last; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (screen.Row(y)[x] != c)
          return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int(screen.Row(y)[x]);
    return ::testing::AssertionSuccess();
  }

  void EnterGraphicsWith(std::uint8_t fill) {
    screen.mode = DisplayMode::Graphics;
    screen.pixels.fill(fill);
  }

  ScriptedHost host;
  std::vector<std::string> lines;
  CallTrace trace{[this](std::string_view line) { lines.emplace_back(line); }};
  Screen screen;
  TextConsole console{screen, host, &trace};
};

}  // namespace zdoran::testing
