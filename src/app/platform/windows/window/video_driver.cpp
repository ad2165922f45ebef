// SPDX-License-Identifier: MIT
#include "app/window/video_driver.h"

namespace zdoran::window {

// One desktop, always there: SDL's own driver for it.
std::string ChooseVideoDriver() { return {}; }

std::string DisplayFailure(const std::string& sdl_error) { return "cannot open a window: " + sdl_error; }

}  // namespace zdoran::window
