// SPDX-License-Identifier: MIT
// Where F12 saves the picture: a folder the user chose, or a Z-DORAN folder
// in the desktop's pictures folder, made on first use; the current folder
// when neither can be had.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace zdoran::window {

class PictureFolder {
 public:
  // `chosen` empty: the desktop's pictures folder.
  explicit PictureFolder(std::string chosen) : chosen_(std::move(chosen)) {}

  struct NewPicture {
    std::filesystem::path path;  // empty when there is no folder to save in
    std::string error;
  };
  // A name for a picture taken at `now`, zdoran-YYYYMMDD-HHMMSS.png; a
  // second one in the same second gets "-2", and so on.
  NewPicture NewPicturePath(std::time_t now);

 private:
  std::string FindFolder();

  std::string chosen_;
  bool found_ = false;
  std::filesystem::path folder_;
  std::string last_stamp_;
  int same_stamp_count_ = 0;
};

// The desktop's pictures folder: what `xdg-user-dir PICTURES` says, or
// $HOME/Pictures, empty without a home folder; on Windows the user's
// Pictures known folder.
std::filesystem::path DesktopPicturesFolder();

// `now` in the local time zone, by the system's thread-safe call.
std::tm LocalTime(std::time_t now);

}  // namespace zdoran::window
