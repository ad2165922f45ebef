// SPDX-License-Identifier: MIT
// The screens that the screen benchmarks draw, shared by the benchmark
// program and the page's benchmark driver: a host that hands over every key
// at once and never pauses, the main menu and the eight calculator screens
// with the measurements of the whole-session benchmark, and a machine bound
// as the program's.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "device/machine.h"
#include "flow/driver.h"
#include "flow/menu.h"
#include "shapes/screens.h"
#include "support/scripted_host.h"

namespace zdoran::bench {

// Every key of a screen is there at once, and time never passes; a screen
// that waits for a key the benchmark did not supply throws KeysRanOut.
using testing::KeysRanOut;
using InstantHost = testing::ScriptedHost;

struct ScreenCase {
  void (*run)();
  std::string_view keys;  // the measurements, then the key the last poll finds
};

// The measurements are those of the whole-session benchmark.
constexpr ScreenCase kScreens[] = {
    {ShowMainMenu, ""},
    {CalcTrapezoid, "4\r2\r3\r0"},
    {CalcCircle, "1\r0"},
    {CalcSector, "2\r90\r0"},
    {CalcSegment, "2\r2\r90\r5\r0"},
    {CalcEllipse, "2\r3\r0"},
    {CalcCone, "3\r4\r0"},
    {CalcSphere, "1\r0"},
    {CalcCylinder, "1\r1\r0"},
};

// A machine in graphics mode, bound as the program's, as the main menu leaves it.
struct BoundMachine {
  InstantHost host{testing::Arrival::TypedAhead};
  std::unique_ptr<Machine> machine;
  BoundMachine() : machine(std::make_unique<Machine>(host, nullptr)) {
    BindMachine(machine.get());
    ShowMainMenu();
  }
  ~BoundMachine() { BindMachine(nullptr); }
  BoundMachine(const BoundMachine&) = delete;
  BoundMachine& operator=(const BoundMachine&) = delete;
};

// One run of a screen as the program makes it: it starts with the cursor
// where the main menu's ClrScr left it, and the key that ends it is taken
// by the main menu's dispatcher.
inline bool RunScreen(BoundMachine& bound, const ScreenCase& screen) {
  bound.host.Restart();
  bound.host.Keys(screen.keys);
  GotoXY(1, 1);
  screen.run();
  if (!screen.keys.empty()) ReadKey();
  return bound.host.AllTaken();
}

}  // namespace zdoran::bench
