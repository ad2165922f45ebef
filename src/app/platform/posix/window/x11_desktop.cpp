// SPDX-License-Identifier: MIT
#include "app/window/x11_desktop.h"

#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <type_traits>

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xproto.h>

namespace zdoran::window {

namespace {

// The few Xlib calls needed, looked up in the library SDL itself uses, so
// that the program does not link against X11 for them.
struct Xlib {
  decltype(&XInternAtom) intern_atom = nullptr;
  decltype(&XGetWindowProperty) get_window_property = nullptr;
  decltype(&XFree) free = nullptr;
  decltype(&XGetWindowAttributes) get_window_attributes = nullptr;
  decltype(&XOpenDisplay) open_display = nullptr;
  decltype(&XCloseDisplay) close_display = nullptr;
  decltype(&XCreateSimpleWindow) create_simple_window = nullptr;
  decltype(&XSelectInput) select_input = nullptr;
  decltype(&XGetSelectionOwner) get_selection_owner = nullptr;
  decltype(&XConvertSelection) convert_selection = nullptr;
  decltype(&XDeleteProperty) delete_property = nullptr;
  decltype(&XPending) pending = nullptr;
  decltype(&XNextEvent) next_event = nullptr;
  decltype(&XFlush) flush = nullptr;
  decltype(&XConnectionNumber) connection_number = nullptr;
  decltype(&XSetErrorHandler) set_error_handler = nullptr;

  static const Xlib* Get() {
    static const std::optional<Xlib> xlib = Load();
    return xlib ? &*xlib : nullptr;
  }

 private:
  static std::optional<Xlib> Load() {
    void* library = SDL_LoadObject("libX11.so.6");
    if (!library) return std::nullopt;
    bool all = true;
    const auto find = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(library, name));
      all = all && fn;
    };
    Xlib x;
    find(x.intern_atom, "XInternAtom");
    find(x.get_window_property, "XGetWindowProperty");
    find(x.free, "XFree");
    find(x.get_window_attributes, "XGetWindowAttributes");
    find(x.open_display, "XOpenDisplay");
    find(x.close_display, "XCloseDisplay");
    find(x.create_simple_window, "XCreateSimpleWindow");
    find(x.select_input, "XSelectInput");
    find(x.get_selection_owner, "XGetSelectionOwner");
    find(x.convert_selection, "XConvertSelection");
    find(x.delete_property, "XDeleteProperty");
    find(x.pending, "XPending");
    find(x.next_event, "XNextEvent");
    find(x.flush, "XFlush");
    find(x.connection_number, "XConnectionNumber");
    find(x.set_error_handler, "XSetErrorHandler");
    if (!all) return std::nullopt;
    return x;
  }
};

struct X11Window {
  Display* display;
  Window window;
};

std::optional<X11Window> X11Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}

// The values of a property of type `type` on `window`, as 32-bit items.
template <typename Item>
std::basic_string<Item> Property(const Xlib& x, Display* display, Window window, const char* name, Atom type) {
  Atom actual_type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  const Atom property = x.intern_atom(display, name, False);
  std::basic_string<Item> items;
  if (x.get_window_property(display, window, property, 0, 4096, False, type, &actual_type, &format, &count, &left,
                            &data) == Success &&
      data) {
    if (actual_type == type && format == 32) items.assign(reinterpret_cast<const Item*>(data), count);
    x.free(data);
  }
  return items;
}

// A connection of its own to the window's X server, for the clipboard: the
// events of a transfer then never pass through SDL's queue.
class OwnConnection {
 public:
  OwnConnection(const Xlib& x, Display* like) : x_(x), display_(x.open_display(DisplayString(like))) {}
  ~OwnConnection() {
    if (display_) x_.close_display(display_);
  }
  OwnConnection(const OwnConnection&) = delete;
  OwnConnection& operator=(const OwnConnection&) = delete;
  Display* display() const { return display_; }

  // Waits until an event that `wanted` accepts arrives, until `deadline`.
  template <typename Wanted>
  bool WaitFor(Wanted wanted, Uint64 deadline, XEvent& event) {
    for (;;) {
      while (x_.pending(display_)) {
        x_.next_event(display_, &event);
        if (wanted(event)) return true;
      }
      const Uint64 now = SDL_GetTicks64();
      if (now >= deadline) return false;
      pollfd ready{x_.connection_number(display_), POLLIN, 0};
      ::poll(&ready, 1, static_cast<int>(deadline - now));
    }
  }

 private:
  const Xlib& x_;
  Display* display_;
};

// Takes a property's whole value off `window`, deleting it, as 8-bit data;
// keeps at most `room` bytes of it. Gives the value's full length.
std::size_t TakeProperty(const Xlib& x, Display* display, Window window, Atom property, std::string& into,
                         std::size_t room, Atom* type) {
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // A request's answer is at most 16 MiB; a longer value comes as INCR.
  if (x.get_window_property(display, window, property, 0, 4 << 20, True, AnyPropertyType, type, &format, &count,
                            &after, &data) != Success)
    return 0;
  std::size_t length = 0;
  if (data && format == 8) {
    length = count;
    into.append(reinterpret_cast<const char*>(data), std::min<std::size_t>(count, room));
  }
  if (data) x.free(data);
  return length;
}

// What Xlib did with an error before ours: print it and end the process.
XErrorHandler earlier_error_handler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return earlier_error_handler ? earlier_error_handler(display, error) : 0;
}

}  // namespace

void ForgiveEventsToClosedWindows() {
  const Xlib* x = Xlib::Get();
  if (!x || earlier_error_handler) return;
  earlier_error_handler = x->set_error_handler(OnXError);
}

bool DesktopDoesFullscreen(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11Of(window);
  if (!x11) return true;
  const Xlib* x = Xlib::Get();
  if (!x) return true;
  // A running window manager names its check window on the root window, and
  // lists what it supports beside it.
  const Window root = DefaultRootWindow(x11->display);
  if (Property<Window>(*x, x11->display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty()) return false;
  const Atom fullscreen = x->intern_atom(x11->display, "_NET_WM_STATE_FULLSCREEN", False);
  for (const Atom supported : Property<Atom>(*x, x11->display, root, "_NET_SUPPORTED", XA_ATOM))
    if (supported == fullscreen) return true;
  return false;
}

std::optional<WindowSize> ServerWindowSize(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11Of(window);
  const Xlib* x = Xlib::Get();
  if (!x11 || !x) return std::nullopt;
  XWindowAttributes attributes{};
  if (!x->get_window_attributes(x11->display, x11->window, &attributes)) return std::nullopt;
  return WindowSize{attributes.width, attributes.height};
}

std::string LocalDisplayProblem(const std::string& display) {
  // ":N" or ":N.S" is the local server N, listening on /tmp/.X11-unix/XN.
  if (display.size() < 2 || display[0] != ':') return {};
  const std::string number = display.substr(1, display.find('.') - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return {};
  const std::string socket = "/tmp/.X11-unix/X" + number;
  struct stat info {};
  if (::stat(socket.c_str(), &info) == 0) return {};
  return "no X server is running there (" + socket + ": " + std::strerror(errno) + ")";
}

std::optional<ClipboardText> ReadX11Clipboard(SDL_Window* window, std::size_t limit, Selection which) {
  const std::optional<X11Window> x11 = X11Of(window);
  const Xlib* x = Xlib::Get();
  if (!x11 || !x) return std::nullopt;
  OwnConnection connection(*x, x11->display);
  Display* display = connection.display();
  ClipboardText clip;
  if (!display) {
    clip.error = "cannot reach the display";
    return clip;
  }
  const auto atom = [&](const char* name) { return x->intern_atom(display, name, False); };
  const bool primary = which == Selection::Primary;
  const Atom clipboard = primary ? XA_PRIMARY : atom("CLIPBOARD");
  const std::string name = primary ? "the selection" : "the clipboard";
  const Atom incremental = atom("INCR");
  const Atom property = atom("ZDORAN_PASTE");
  if (x->get_selection_owner(display, clipboard) == None) return clip;
  const Window own = x->create_simple_window(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  x->select_input(display, own, PropertyChangeMask);
  x->convert_selection(display, clipboard, atom("UTF8_STRING"), property, own, CurrentTime);
  x->flush(display);

  // The whole transfer gets two seconds; a clipboard too large for that is
  // cut where it was when time ran out.
  const Uint64 deadline = SDL_GetTicks64() + 2000;
  XEvent event;
  if (!connection.WaitFor([](const XEvent& e) { return e.type == SelectionNotify; }, deadline, event)) {
    clip.error = name + "'s owner did not answer";
    return clip;
  }
  if (event.xselection.property == None) {
    clip.error = name + " holds no text";
    return clip;
  }
  const std::size_t keep = limit + 4;
  Atom type = None;
  const std::size_t first = TakeProperty(*x, display, own, property, clip.text, keep, &type);
  if (type != incremental) {
    clip.total = first;
    return clip;
  }
  // A large value comes in pieces: each one is taken off the property,
  // which asks for the next; an empty piece is the end.
  const auto new_piece = [&](const XEvent& e) {
    return e.type == PropertyNotify && e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
  };
  clip.text.clear();
  while (connection.WaitFor(new_piece, deadline, event)) {
    const std::size_t piece =
        TakeProperty(*x, display, own, property, clip.text, keep - std::min(keep, clip.text.size()), &type);
    if (piece == 0) return clip;
    clip.total += piece;
  }
  clip.total_is_lower_bound = true;
  return clip;
}

}  // namespace zdoran::window
