// SPDX-License-Identifier: MIT
// The window program's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zdoran::window {

// How the window opens and where its pictures go.
struct WindowOptions {
  bool fullscreen = false;
  // The window's size as a multiple of the picture; 0 chooses it from the
  // desktop.
  int scale = 0;
  // Where F12 saves pictures; empty chooses the desktop's pictures folder.
  std::string screenshots;
  // A key script to play first; empty for none.
  std::string keys;
  // Where the session's keys go as a key script when the program ends;
  // empty for nowhere.
  std::string record;
};

constexpr int kLargestScale = 16;

// A scale as the command line and the settings file write it: a whole
// number from 1 to kLargestScale, digits only.
std::optional<int> ReadScale(std::string_view text);

struct RunWindow {
  WindowOptions options;
};
struct ShowHelp {};
struct ShowVersion {};
// A command line that cannot be used, and why ("unknown option '--bogus'");
// the usage follows the reason unless a known option was misused.
struct BadCommandLine {
  std::string reason;
  bool with_usage = true;
};

using CommandLine = std::variant<RunWindow, ShowHelp, ShowVersion, BadCommandLine>;

// Reads argv[1] onwards. A value follows its option as the next argument
// or after "=" ("--scale 2", "--scale=2"). Each option may be given once,
// with a value that is not empty and not "-".
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace zdoran::window
