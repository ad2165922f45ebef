// SPDX-License-Identifier: MIT
// zdoran: the geometry calculator in a window of its own.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <variant>

#include "app/common/headless_run.h"
#include "app/common/key_script_file.h"
#include "app/common/key_session.h"
#include "app/common/platform_hooks.h"
#include "app/common/standard_descriptors.h"
#include "app/window/options.h"
#include "app/window/window_host.h"
#include "device/machine.h"
#include "flow/driver.h"
#include "zdoran_version.h"

namespace {

using namespace zdoran::window;

constexpr const char* kUsage =
    "usage: zdoran [--fullscreen] [--scale N] [--screenshots DIR] [--keys FILE] [--record FILE]\n"
    "       zdoran --help | --version\n";

constexpr const char* kHelp =
    "usage: zdoran [--fullscreen] [--scale N] [--screenshots DIR] [--keys FILE] [--record FILE]\n"
    "       zdoran --help | --version\n"
    "\n"
    "The geometry calculator, in a window. Everything is done from the keyboard.\n"
    "\n"
    "Options:\n"
    "  --fullscreen         start in full screen\n"
    "  --scale N            open the window at N times 640x480 (1 to 16), at most\n"
    "                       the desktop's size; without it, as it was last left,\n"
    "                       else the largest multiple that fits 3/4 of the desktop\n"
    "  --screenshots DIR    save F12's pictures in DIR, made if missing; without it, in\n"
    "                       Z-DORAN in the pictures folder (xdg-user-dir PICTURES, else\n"
    "                       ~/Pictures), made on first use, else in the current folder\n"
    "  --keys FILE          play the key script in FILE first, in the format of\n"
    "                       zdoran-headless --keys: keys after <at N> arrive when the\n"
    "                       program's clock (its pauses, not its waits for keys) is at\n"
    "                       N ms, the others as the program asks; keys typed meanwhile\n"
    "                       wait behind the script, then the keyboard goes on\n"
    "  --record FILE        when the program ends, however it ends, write the session's\n"
    "                       keys to FILE as a key script; zdoran-headless --keys FILE\n"
    "                       replays it to the same trace\n"
    "  -h, --help           print this help and exit\n"
    "  --version            print the version and exit\n"
    "Each option at most once, its value neither empty nor \"-\".\n"
    "\n"
    "Keys of the program:\n"
    "  Esc                  at the start-up prompt: end at once; any other key goes on\n"
    "  1 to 8               at the menu or on a result screen: that shape's screen\n"
    "  9                    at the menu or on a result screen: the farewell, then the end\n"
    "  Enter                end a typed measurement\n"
    "  Backspace, Ctrl+S    erase the last character\n"
    "  Esc, Ctrl+A          erase the line\n"
    "  Ctrl+D, Ctrl+F       copy one character, or the rest, of the previous line\n"
    "  keypad's decimal key types \".\" whatever the layout (the only decimal point)\n"
    "\n"
    "Keys of the window itself:\n"
    "  F11, Alt+Enter       full screen on and off\n"
    "  F12                  save the picture as zdoran-YYYYMMDD-HHMMSS.png\n"
    "  Ctrl+V, Shift+Insert type the text on the clipboard, at most 64 KiB of it\n"
    "  Ctrl+Shift+C         copy the words on the screen to the clipboard, as text\n"
    "  middle mouse button  type the text last marked with the mouse\n"
    "  Ctrl+Pause, Ctrl+Scroll Lock, Ctrl+Shift+B\n"
    "                       the break key: the program ends with status 255\n"
    "\n"
    "The window's scale and full screen are kept for the next start in\n"
    "$XDG_CONFIG_HOME/zdoran/window.conf (~/.config/zdoran/ without it).\n"
    "\n"
    "Closing the window, Ctrl+C or SIGTERM end the program with status 255. After a\n"
    "run-time error the window keeps the last picture, the error line on it, until a\n"
    "key is pressed or the window is closed; the status is the error's number.\n";

// Writes text that the user asked for; 1 if it could not be written.
int PrintAsked(const char* text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "zdoran: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file or the display's connection, which would
  // otherwise take a closed standard output's place.
  zdoran::OpenClosedStandardDescriptors();

  const CommandLine command = ParseCommandLine(argc, argv);
  if (const auto* bad = std::get_if<BadCommandLine>(&command)) {
    std::fprintf(stderr, "zdoran: %s\n%s", bad->reason.c_str(), bad->with_usage ? kUsage : "");
    return 2;
  }
  if (std::holds_alternative<ShowHelp>(command)) return PrintAsked(kHelp);
  if (std::holds_alternative<ShowVersion>(command)) return PrintAsked("zdoran " ZDORAN_VERSION "\n");
  const WindowOptions& options = std::get<RunWindow>(command).options;

  // A script or a record that cannot be used is known before the window
  // opens, so no session is lost.
  zdoran::KeyScript script;
  if (!options.keys.empty()) {
    auto loaded = zdoran::LoadKeyScript(options.keys);
    if (const auto* error = std::get_if<std::string>(&loaded)) {
      std::fprintf(stderr, "zdoran: %s\n", error->c_str());
      return 2;
    }
    script = std::get<zdoran::KeyScript>(std::move(loaded));
  }
  if (!options.record.empty()) {
    if (const std::string why = zdoran::CheckKeyScriptTarget(options.record); !why.empty()) {
      std::fprintf(stderr, "zdoran: %s\n", why.c_str());
      return 2;
    }
  }

  // Taken over before the window opens, so that Ctrl+C in the terminal is
  // ours to notice and not turned into a quit request by the library.
  zdoran::InstallPlatformHooks();
  WindowHost::Opened opened = WindowHost::Open(options);
  if (!opened.host) {
    std::fprintf(stderr, "zdoran: %s\n", opened.error.c_str());
    return 1;
  }
  zdoran::KeySessionHost session(*opened.host, std::move(script), zdoran::KeySessionHost::Pauses::Wait);
  auto machine = std::make_unique<zdoran::Machine>(session, nullptr);
  const int status = zdoran::RunProgram(*machine);
  // The record is written as soon as the program has ended, before a
  // run-time error's picture is held.
  bool record_failed = false;
  if (!options.record.empty()) {
    if (const std::string why = zdoran::SaveKeyScript(options.record, session.Script()); !why.empty()) {
      std::fprintf(stderr, "zdoran: %s (the program's status was %d)\n", why.c_str(), status);
      record_failed = true;
    }
  }
  // A run-time error ends the program, but the user has yet to see it.
  if (opened.host->ReportWritten()) opened.host->HoldFinalPicture(machine->screen, status);
  zdoran::RestorePlatformHooks();
  return record_failed ? zdoran::kOutputFailedStatus : status;
}
