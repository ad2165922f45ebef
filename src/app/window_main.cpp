// zdoran: the geometry calculator in a window of its own.
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/common/platform_hooks.h"
#include "app/window/window_host.h"
#include "device/machine.h"
#include "flow/driver.h"

namespace {

constexpr const char* kUsage = "usage: zdoran [--help | --version]\n";

constexpr const char* kHelp =
    "usage: zdoran [--help | --version]\n"
    "\n"
    "The geometry calculator, in a window. Everything is done from the keyboard.\n"
    "\n"
    "Keys of the window itself:\n"
    "  F11, Alt+Enter         fullscreen on and off\n"
    "  F12                    save the picture as a PNG in the current directory\n"
    "  Ctrl+V, Shift+Insert   type the text on the clipboard\n"
    "  Ctrl+Pause             the break key\n"
    "Closing the window ends the program with status 255.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::puts("zdoran 1.0");
      return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
  }

  // Taken over before the window opens, so that Ctrl+C in the terminal is
  // ours to notice and not turned into a quit request by the library.
  zdoran::InstallPlatformHooks();
  zdoran::window::WindowHost::Opened opened = zdoran::window::WindowHost::Open();
  if (!opened.host) {
    std::fprintf(stderr, "zdoran: cannot open a window: %s\n", opened.error.c_str());
    return 1;
  }
  auto machine = std::make_unique<zdoran::Machine>(*opened.host, nullptr);
  const int status = zdoran::RunProgram(*machine);
  zdoran::RestorePlatformHooks();
  return status;
}
