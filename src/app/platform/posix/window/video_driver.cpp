// SPDX-License-Identifier: MIT
#include "app/window/video_driver.h"

#include <SDL.h>

#include "app/platform/posix/environment.h"
#include "app/window/x11_desktop.h"

namespace zdoran::window {

// SDL would otherwise fall back to drawing off screen, which is no window
// at all: without a display there is none.
std::string ChooseVideoDriver() {
  if (Variable("SDL_VIDEODRIVER")) return {};
  const bool x11 = Variable("DISPLAY");
  const bool wayland = Variable("WAYLAND_DISPLAY");
  if (!x11 && !wayland) return "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
  return {};
}

// "cannot open the display ':5': why", naming every display that was tried.
std::string DisplayFailure(const std::string& sdl_error) {
  const char* x11 = Variable("DISPLAY");
  const char* wayland = Variable("WAYLAND_DISPLAY");
  if (Variable("SDL_VIDEODRIVER") || (!x11 && !wayland)) return "cannot open a window: " + sdl_error;
  std::string names;
  if (x11) names = "'" + std::string(x11) + "' (DISPLAY)";
  if (wayland) names += std::string(x11 ? " or " : "") + "'" + wayland + "' (WAYLAND_DISPLAY)";
  std::string why = x11 ? LocalDisplayProblem(x11) : std::string();
  if (why.empty()) why = sdl_error;
  return "cannot open the display " + names + ": " + why;
}

}  // namespace zdoran::window
