// SPDX-License-Identifier: MIT
// What SDL does not tell about an X11 desktop: whether a window manager
// there can make a window full screen, and the size a window really has.
// Elsewhere (Wayland) these answers are SDL's own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <SDL.h>

namespace zdoran::window {

struct WindowSize {
  int width, height;
};

// Lets an event sent to a window that is gone pass as the nothing it is.
// SDL wakes its own wait for events by sending an event to its window over
// a second connection; when a key or a close ends the program at once, the
// X server may take that event after the window was closed, and Xlib's
// default answer to the error is to end the process with status 1, in
// place of the program's own. Every other error is Xlib's to answer as
// before. Called before SDL opens the display, so that SDL's own handler
// passes errors on to this one.
void ForgiveEventsToClosedWindows();

// Whether something on the desktop carries out a full-screen request: on
// X11 a window manager that says it supports full-screen windows. Without
// one, SDL takes its request as done and reports a size the window never
// gets.
bool DesktopDoesFullscreen(SDL_Window* window);

// The window's size as the X server has it, in pixels; nothing when that
// cannot be known (not X11).
std::optional<WindowSize> ServerWindowSize(SDL_Window* window);

// The clipboard's text, or its first bytes.
struct ClipboardText {
  std::string text;  // at most the limit asked for, plus 4 bytes
  std::size_t total = 0;  // the length of all of it, in bytes
  bool total_is_lower_bound = false;  // the transfer took too long to end
  std::string error;
};

// Which of the desktop's texts a paste takes: the clipboard (Ctrl+V), or
// the selection that was last marked with the mouse (middle click).
enum class Selection { Clipboard, Primary };

// The clipboard's or the selection's text as its owner on the X server
// gives it, large (incremental) transfers included; nothing when not on X11.
std::optional<ClipboardText> ReadX11Clipboard(SDL_Window* window, std::size_t limit,
                                              Selection which = Selection::Clipboard);

// Why the display named in `display` (DISPLAY's value) cannot be reached,
// when that can be told without a connection: no X server listening on a
// local display's socket. Empty otherwise.
std::string LocalDisplayProblem(const std::string& display);

}  // namespace zdoran::window
