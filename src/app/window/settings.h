// SPDX-License-Identifier: MIT
// What the window keeps from one start to the next: the scale it was left
// at and whether it was full screen, in $XDG_CONFIG_HOME/zdoran/window.conf
// (~/.config/zdoran/ when that is not set). Read at start; written whole
// (a temporary name, then a rename) whenever either changes, so that a
// crash or a full disk never leaves half a file. The file is lines of
// "key=value"; "#" starts a comment, and keys of a later version are
// skipped.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/window/options.h"

namespace zdoran::window {

struct WindowSettings {
  int scale = 1;  // the window's size as a multiple of 640x480
  bool fullscreen = false;
  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The settings file's path; empty when neither XDG_CONFIG_HOME nor HOME
// says where it goes. On Windows: Z-DORAN\window.conf in the user's
// roaming application data folder (%APPDATA%).
std::filesystem::path SettingsPath();

struct ParsedSettings {
  std::optional<WindowSettings> settings;
  // Why the text is not settings: "line 2: 'scale' needs a whole number
  // from 1 to 16, not 'big'".
  std::string problem;
};
ParsedSettings ParseSettings(std::string_view text);
std::string FormatSettings(const WindowSettings& settings);

// The settings at `path`: nothing and no problem when there is no file;
// nothing and the one line to show when it cannot be read or is damaged.
ParsedSettings ReadSettings(const std::filesystem::path& path);
// Writes the settings whole (the old file stays as it was until the new one
// is complete), making the folder if needed; "" or why not.
std::string WriteSettings(const std::filesystem::path& path, const WindowSettings& settings);

// How the window opens: the command line's scale and full screen, else the
// remembered ones, else the default for the desktop. A scale whose window
// would not fit the usable desktop comes down to the largest that does,
// and `note` says so.
struct StartSettings {
  WindowSettings settings;
  std::string note;
  // The command line chose something that the file does not hold yet.
  bool save = false;
};
StartSettings ChooseStartSettings(const WindowOptions& options, const std::optional<WindowSettings>& remembered,
                                  int desktop_width, int desktop_height);

// The scale that a window of this size shows the picture at, at least 1.
int ScaleOfWindow(int width, int height);

}  // namespace zdoran::window
