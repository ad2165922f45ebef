// SPDX-License-Identifier: MIT
#include "flow/driver.h"

#include <new>

#include "device/cp437.h"
#include "device/machine.h"
#include "device/trace.h"
#include "flow/frame.h"
#include "flow/menu.h"
#include "runtime/run_errors.h"
#include "shapes/screens.h"

namespace zdoran {

DriverState Driver;

namespace {

void RunFarewell() { ShowFarewell(); }

}  // namespace

void CalcTrapezoid() { RunCalculatorScreen(TrapezoidTable()); }
void CalcCircle() { RunCalculatorScreen(CircleTable()); }
void CalcSector() { RunCalculatorScreen(SectorTable()); }
void CalcSegment() { RunCalculatorScreen(SegmentTable()); }
void CalcEllipse() { RunCalculatorScreen(EllipseTable()); }
void CalcCone() { RunCalculatorScreen(ConeTable()); }
void CalcSphere() { RunCalculatorScreen(SphereTable()); }
void CalcCylinder() { RunCalculatorScreen(CylinderTable()); }

namespace {

// The key compared as a raw 8-bit code; any other code runs nothing.
constexpr DispatchEntry kDispatchTable[] = {
    {'1', CalcTrapezoid}, {'2', CalcCircle}, {'3', CalcSector},
    {'4', CalcSegment},   {'5', CalcEllipse}, {'6', CalcCone},
    {'7', CalcSphere},    {'8', CalcCylinder}, {'9', RunFarewell},
};

// Every variable of the program, back to zero bytes.
void ResetProgramState() {
  Driver = {};
  ExitCode = 0;
  IoResult = 0;
  Menu = {};
  Frame = {};
  TrapezoidScreen = {};
  CircleScreen = {};
  SectorScreen = {};
  SegmentScreen = {};
  EllipseScreen = {};
  ConeScreen = {};
  SphereScreen = {};
  CylinderScreen = {};
}

void MainSequence() {
  ShowIntro();
  do {
    ShowMainMenu();
    DispatchChoice();
  } while (Driver.MenuChoice != '9');
  ExitProgram(0);
}

}  // namespace

void ShowIntro() {
  for (Driver.CountdownValue = 5; Driver.CountdownValue >= 1; --Driver.CountdownValue) {
    GotoXY(25, 10);
    WriteLn("A program mindjart indul..."_cp437);
    CheckIoResult();
    GotoXY(37, 12);
    WriteLn(static_cast<long>(Driver.CountdownValue));
    CheckIoResult();
    GotoXY(31, 22);
    WriteLn("***Esc=kilep***"_cp437);
    CheckIoResult();
    Delay(660);
    ClrScr();
  }
  Write("Nyomjon le egy gombot!"_cp437);
  CheckIoResult();
  Write("*************************************"_cp437);
  CheckIoResult();
  Driver.IntroKey = ReadKey();
  if (Driver.IntroKey == 27) ExitProgram(0);
}

void DispatchChoice() {
  Driver.MenuChoice = ReadKey();
  for (const DispatchEntry& entry : kDispatchTable) {
    if (entry.key == Driver.MenuChoice) {
      NameScreen(ShownScreen::Chosen, entry.key);
      entry.run();
      return;
    }
  }
}

void ShowFarewell() {
  ClearDevice();
  ClrScr();
  for (Driver.FarewellSize = 1; Driver.FarewellSize <= 4; ++Driver.FarewellSize) {
    ClearDevice();
    SetTextStyle(0, 0, Driver.FarewellSize);
    OutTextXY(1, 1, "KOSZONOM, VISZLAT!"_cp437);
    Delay(50);
  }
  Delay(1500);
  ExitProgram(0);
}

int RunProgram(Machine& machine) {
  // Binds the machine for this run only, also when a host's own exception
  // (the headless runner's "keys used up") passes through.
  struct Binding {
    explicit Binding(Machine& m) { BindMachine(&m); }
    ~Binding() { BindMachine(nullptr); }
  } binding(machine);
  ResetProgramState();
  int status = 0;
  try {
    try {
      MainSequence();
    } catch (const std::bad_alloc&) {
      // A memory request that cannot be met is a run-time error like any other.
      RunErrorStop(203);
    }
  } catch (const ProgramEnd& end) {
    status = end.status;
    // The console is closed by now: the line goes straight to standard
    // output, and the display shows it at the text cursor, in whatever mode
    // it is.
    if (end.report.present) {
      machine.host.WriteStandardOutput(end.report.View());
      machine.console.DirectOutput(end.report.View());
    }
  }
  if (machine.trace) {
    machine.trace->Line("Exit(" + std::to_string(status) + ")");
    machine.trace->Flush();
  }
  return status;
}

}  // namespace zdoran
