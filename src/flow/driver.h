// The program driver: start-up, the countdown and key prompt, the main loop
// with its dispatch table, the farewell and the orderly end.
#pragma once

#include <cstdint>

namespace zdoran {

struct Machine;

// The driver's variables; like every variable of the program they start as
// zero bytes.
struct DriverState {
  std::uint8_t CountdownValue;
  std::uint8_t IntroKey;
  std::uint8_t MenuChoice;
  std::uint8_t FarewellSize;
  std::uint16_t ExitCode;
};
extern DriverState Driver;

// Runs the whole program on the machine and returns its exit status. Every
// variable of the program is set to zero bytes first, so runs do not depend
// on each other.
int RunProgram(Machine& machine);

// The orderly end: records the code and ends the program with its low 8 bits
// as the exit status. Writes nothing. Never returns.
[[noreturn]] void ExitProgram(std::uint16_t code);

void ShowIntro();
void DispatchChoice();
[[noreturn]] void ShowFarewell();

// A screen of the dispatch table.
using ScreenRoutine = void (*)();
struct DispatchEntry {
  std::uint8_t key;
  ScreenRoutine run;
};

}  // namespace zdoran
