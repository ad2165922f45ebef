// SPDX-License-Identifier: MIT
// Which of SDL's video drivers the window opens on, and what to say when
// none can be had. On X11 and Wayland desktops the environment names the
// display; on Windows there is one desktop and nothing to choose.
#pragma once

#include <string>

namespace zdoran::window {

// Picks the desktop's video driver before SDL starts, or says why there is
// none. A driver named in SDL_VIDEODRIVER is the user's choice and is left
// alone.
std::string ChooseVideoDriver();

// The message for SDL's failure to start its video driver, naming the
// displays that were tried.
std::string DisplayFailure(const std::string& sdl_error);

}  // namespace zdoran::window
