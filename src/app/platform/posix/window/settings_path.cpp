// SPDX-License-Identifier: MIT
#include "app/window/settings.h"

#include "app/platform/posix/environment.h"

namespace zdoran::window {

std::filesystem::path SettingsPath() {
  // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be
  // ignored, as if it were not set.
  if (const char* config = Variable("XDG_CONFIG_HOME"); config && config[0] == '/')
    return std::filesystem::path(config) / "zdoran" / "window.conf";
  if (const char* home = Variable("HOME")) return std::filesystem::path(home) / ".config" / "zdoran" / "window.conf";
  return {};
}

}  // namespace zdoran::window
