// SPDX-License-Identifier: MIT
#include "app/window/settings.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace zdoran::window {

// Places the settings file under the user's roaming application data, or gives an empty path when
// that folder cannot be found.
std::filesystem::path SettingsPath() {
  // Stays null or is freed below, whatever the call returns.
  PWSTR folder = nullptr;
  std::filesystem::path path;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
    path = std::filesystem::path(folder) / L"Z-DORAN" / L"window.conf";
  ::CoTaskMemFree(folder);
  return path;
}

}  // namespace zdoran::window
