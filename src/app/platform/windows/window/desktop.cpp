// SPDX-License-Identifier: MIT
// Windows' desktop tells SDL all there is to know: full screen, the
// window's size and the clipboard are SDL's own answers here.
#include "app/window/x11_desktop.h"

namespace zdoran::window {

bool DesktopDoesFullscreen(SDL_Window*) { return true; }

std::optional<WindowSize> ServerWindowSize(SDL_Window*) { return std::nullopt; }

std::optional<ClipboardText> ReadX11Clipboard(SDL_Window*, std::size_t, Selection) { return std::nullopt; }

std::string LocalDisplayProblem(const std::string&) { return {}; }

// No X server, so no error of its kind to let pass.
void ForgiveEventsToClosedWindows() {}

}  // namespace zdoran::window
