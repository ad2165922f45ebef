// SPDX-License-Identifier: MIT
#include "app/window/picture_folder.h"

#include <system_error>

#include "app/common/platform_files.h"

namespace zdoran::window {

// Settles on a folder once and then names each new picture in it by its time. NewPicturePath calls
// FindFolder first and passes on its error; found_ is set only on success, so a failed search is
// tried again at the next picture.
std::string PictureFolder::FindFolder() {
  if (found_) return {};
  std::error_code error;
  if (!chosen_.empty()) {
    const std::filesystem::path chosen = PathFromUtf8(chosen_);
    std::filesystem::create_directories(chosen, error);
    if (error && !std::filesystem::is_directory(chosen)) return "cannot make the folder " + chosen_ + ": " + error.message();
    folder_ = chosen;
  } else {
    const std::filesystem::path pictures = DesktopPicturesFolder();
    const std::filesystem::path ours = pictures.empty() ? std::filesystem::path() : pictures / "Z-DORAN";
    if (!ours.empty()) std::filesystem::create_directories(ours, error);
    if (!ours.empty() && std::filesystem::is_directory(ours)) {
      folder_ = ours;
    } else {
      // On success this clears the error that create_directories may have left, so only a missing
      // current folder is reported.
      folder_ = std::filesystem::current_path(error);
      if (error) return "no folder to save in: " + error.message();
    }
  }
  found_ = true;
  return {};
}

PictureFolder::NewPicture PictureFolder::NewPicturePath(std::time_t now) {
  if (std::string error = FindFolder(); !error.empty()) return {{}, error};
  const std::tm local = LocalTime(now);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "zdoran-%Y%m%d-%H%M%S", &local);
  if (last_stamp_ != stamp) {
    last_stamp_ = stamp;
    same_stamp_count_ = 0;
  }
  std::error_code ignored;
  std::filesystem::path path;
  // The count carries on within one second, so a third picture starts at "-3". Files already in
  // the folder are passed over too.
  do {
    ++same_stamp_count_;
    const std::string suffix = same_stamp_count_ == 1 ? "" : "-" + std::to_string(same_stamp_count_);
    path = folder_ / (last_stamp_ + suffix + ".png");
  } while (std::filesystem::exists(path, ignored));
  return {path, {}};
}

}  // namespace zdoran::window
