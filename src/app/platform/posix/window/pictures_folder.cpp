// SPDX-License-Identifier: MIT
#include "app/window/picture_folder.h"

#include <cstdio>
#include <cstdlib>

namespace zdoran::window {

namespace {

// Asks the desktop's own tool for the pictures folder through a shell pipe, falls back to Pictures
// under HOME, and breaks times into local calendar fields.
std::string FirstLineOf(const char* command) {
  std::FILE* pipe = ::popen(command, "r");
  if (!pipe) return {};
  std::string line;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) line += buffer;
  ::pclose(pipe);
  // Cut only after the pipe is drained, so the command can finish writing before it is closed.
  if (const std::size_t end = line.find('\n'); end != std::string::npos) line.resize(end);
  return line;
}

}  // namespace

std::filesystem::path DesktopPicturesFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  // xdg-user-dir answers with the home folder itself when no pictures
  // folder is set up.
  const std::filesystem::path said = FirstLineOf("xdg-user-dir PICTURES 2>/dev/null");
  // Compared as text, without resolving links: /home/./a equals /home/a. An empty answer, as when
  // the tool is absent, also falls through.
  if (!said.empty() && said.is_absolute() && said.lexically_normal() != std::filesystem::path(home).lexically_normal())
    return said;
  return std::filesystem::path(home) / "Pictures";
}

std::tm LocalTime(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace zdoran::window
