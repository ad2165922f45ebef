// SPDX-License-Identifier: MIT
// The machine the program runs on: one screen, one console, one graphics
// device, all over one host. The program reaches them through the free
// functions below, named as the graphics interface and the console name them.
#pragma once

#include <cstdint>
#include <string_view>

#include "device/console.h"
#include "device/graphics.h"
#include "device/host.h"
#include "device/screen.h"

namespace zdoran {

class CallTrace;

struct Machine {
  Machine(Host& host, CallTrace* trace);
  Host& host;
  CallTrace* trace;
  Screen screen;
  TextConsole console;
  GraphicsDevice graphics;
};

// The machine the program's calls go to. RunProgram binds it for one run.
Machine& CurrentMachine();
void BindMachine(Machine* machine);

// Graphics device.
inline void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path) { CurrentMachine().graphics.InitGraph(driver, mode, path); }
inline void ClearDevice() { CurrentMachine().graphics.ClearDevice(); }
inline void SetBkColor(std::uint8_t c) { CurrentMachine().graphics.SetBkColor(c); }
inline void SetColor(std::uint8_t c) { CurrentMachine().graphics.SetColor(c); }
inline void Line(int x1, int y1, int x2, int y2) { CurrentMachine().graphics.Line(x1, y1, x2, y2); }
inline void Circle(int x, int y, int r) { CurrentMachine().graphics.Circle(x, y, r); }
inline void Arc(int x, int y, int s, int e, int r) { CurrentMachine().graphics.Arc(x, y, s, e, r); }
inline void Ellipse(int x, int y, int s, int e, int xr, int yr) { CurrentMachine().graphics.Ellipse(x, y, s, e, xr, yr); }
inline void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top) { CurrentMachine().graphics.Bar3D(x1, y1, x2, y2, depth, top); }
inline void SetTextStyle(int font, int dir, int size) { CurrentMachine().graphics.SetTextStyle(font, dir, size); }
inline void OutTextXY(int x, int y, std::string_view s) { CurrentMachine().graphics.OutTextXY(x, y, s); }

// Text console and keyboard.
inline void ClrScr() { CurrentMachine().console.ClrScr(); }
inline void GotoXY(std::uint8_t x, std::uint8_t y) { CurrentMachine().console.GotoXY(x, y); }
inline void Write(std::string_view text) { CurrentMachine().console.Write(text); }
inline void Write(long value) { CurrentMachine().console.Write(value); }
inline void WriteLn(std::string_view text) { CurrentMachine().console.Write(text, true); }
inline void WriteLn(long value) { CurrentMachine().console.Write(value, true); }
inline void Delay(std::uint16_t ms) { CurrentMachine().console.Delay(ms); }
inline bool KeyPressed() { return CurrentMachine().console.KeyPressed(); }
inline std::uint8_t ReadKey() { return CurrentMachine().console.ReadKey(); }

// Which screen the program is drawing, for the record of the screen's
// words: no device operation, nothing on the display changes.
inline void NameScreen(ShownScreen screen, std::uint8_t key = 0) { CurrentMachine().screen.words.Name(screen, key); }

}  // namespace zdoran
