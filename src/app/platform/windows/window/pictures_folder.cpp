// SPDX-License-Identifier: MIT
#include "app/window/picture_folder.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace zdoran::window {

// Asks the shell for the user's pictures folder, empty on failure, and breaks times into local
// calendar fields.
std::filesystem::path DesktopPicturesFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path path;
  // The path copies the string, which is freed below.
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &folder))) path = folder;
  ::CoTaskMemFree(folder);
  return path;
}

std::tm LocalTime(std::time_t now) {
  std::tm local{};
  ::localtime_s(&local, &now);
  return local;
}

}  // namespace zdoran::window
