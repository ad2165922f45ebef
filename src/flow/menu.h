// SPDX-License-Identifier: MIT
// The main menu screen.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zdoran {

struct MenuState {
  std::int16_t GraphDriver;
  std::int16_t GraphMode;
  std::uint8_t MenuRow;
};
extern MenuState Menu;

// One entry of the main menu: its key, its text as the menu draws it, and
// its name in proper Hungarian, as the hosts read it out and name the
// screen it opens (the menu itself draws no accents on some letters).
struct MenuEntry {
  std::uint8_t key;
  std::string_view text;    // code page 437, as drawn
  std::string_view name;    // UTF-8, the entry read out
  std::string_view screen;  // UTF-8, the name of the screen it opens
};
// The nine entries in row order; row k stands at y = 180 + 20k.
std::span<const MenuEntry> MenuEntries();

void ShowMainMenu();

}  // namespace zdoran
