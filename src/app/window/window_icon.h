// SPDX-License-Identifier: MIT
// The window's own icon, which the desktop shows in the title bar, the task
// list and the window switcher: the program's icon as a PNG of 64 pixels,
// made from data/icons at build time and carried inside the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <SDL.h>

namespace zdoran::window {

// The PNG's bytes (generated/window_icon_png.cpp).
extern const std::span<const std::uint8_t> kWindowIconPng;

// Gives the window its icon; on failure says why (the window works on
// without one).
std::string SetWindowIcon(SDL_Window* window);

}  // namespace zdoran::window
