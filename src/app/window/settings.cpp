// SPDX-License-Identifier: MIT
#include "app/window/settings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/common/output_file.h"
#include "app/window/layout.h"
#include "device/screen.h"

namespace zdoran::window {

namespace {

// A settings file is a few lines; anything much longer is not one.
constexpr std::uintmax_t kLargestFile = 4096;

// Dropping "\r" lets a file with Windows line ends read the same. Text of blanks alone gives an
// empty view.
std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

std::optional<bool> ReadYesNo(std::string_view text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  return std::nullopt;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

// The first bad line discards the whole text, settings read before it included. A key given twice
// keeps its last value, and a key left out keeps the default of WindowSettings.
ParsedSettings ParseSettings(std::string_view text) {
  WindowSettings settings;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // The last line may lack its newline: find then gives npos, the substr above takes all that is
    // left, and the empty view here ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank lines and comments are skipped, so the number in a message matches the
    // line in an editor.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    // Only the first "=" splits the line: "scale=2=3" has the value "2=3", which ReadScale
    // refuses.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {std::nullopt, where + "no '=' in " + Quoted(line)};
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (key == "scale") {
      const std::optional<int> scale = ReadScale(value);
      if (!scale)
        return {std::nullopt, where + "'scale' needs a whole number from 1 to " + std::to_string(kLargestScale) +
                                  ", not " + Quoted(value)};
      settings.scale = *scale;
    } else if (key == "fullscreen") {
      const std::optional<bool> fullscreen = ReadYesNo(value);
      if (!fullscreen) return {std::nullopt, where + "'fullscreen' needs yes or no, not " + Quoted(value)};
      settings.fullscreen = *fullscreen;
    }
  }
  return {settings, {}};
}

// The keys and the yes/no words must match those ParseSettings knows; a key it does not know would
// be skipped without a message and the setting lost.
std::string FormatSettings(const WindowSettings& settings) {
  return "# The Z-DORAN window as it was last left; zdoran rewrites this file.\n"
         "scale=" +
         std::to_string(settings.scale) + "\nfullscreen=" + (settings.fullscreen ? "yes" : "no") + "\n";
}

ParsedSettings ReadSettings(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // Checked before any other error, since a first start has no file yet and must stay silent.
  if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) return {};
  const std::string name = "the settings " + path.string();
  if (error) return {std::nullopt, "ignoring " + name + ": " + error.message()};
  if (size > kLargestFile) return {std::nullopt, "ignoring " + name + ": it is " + std::to_string(size) + " bytes long"};
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // A file that could not be opened has failed without reaching its end. An empty file passes and
  // yields the default settings, not an absence of them.
  if (!file && !file.eof()) return {std::nullopt, "ignoring " + name + ": cannot read it"};
  ParsedSettings parsed = ParseSettings(text.str());
  if (!parsed.settings) parsed.problem = "ignoring " + name + ": " + parsed.problem;
  return parsed;
}

std::string WriteSettings(const std::filesystem::path& path, const WindowSettings& settings) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return "cannot make the folder " + path.parent_path().string() + ": " + error.message();
  OutputFile file = OutputFile::Create("the settings", path.string());
  file.Write(FormatSettings(settings));
  return file.Finish();
}

StartSettings ChooseStartSettings(const WindowOptions& options, const std::optional<WindowSettings>& remembered,
                                  int desktop_width, int desktop_height) {
  StartSettings start;
  WindowSettings& settings = start.settings;
  // Scale and full screen are chosen separately: --fullscreen alone keeps a remembered scale of 3.
  // A scale of 0 means that the command line gave none.
  settings.scale = options.scale > 0 ? options.scale
                   : remembered      ? remembered->scale
                                     : DefaultWindowScale(desktop_width, desktop_height);
  // The command line can only turn full screen on; a remembered "yes" stays without the option.
  settings.fullscreen = options.fullscreen || (remembered && remembered->fullscreen);
  // On a desktop of 1920x1080 this is 2, so scale 3, which needs 1920x1440, comes down to 2.
  const int fits = ScaleOfWindow(desktop_width, desktop_height);
  if (settings.scale > fits) {
    start.note = "a window at scale " + std::to_string(settings.scale) + " (" +
                 std::to_string(kScreenWidth * settings.scale) + "x" + std::to_string(kScreenHeight * settings.scale) +
                 ") would not fit the desktop's " + std::to_string(desktop_width) + "x" +
                 std::to_string(desktop_height) + ": it opens at scale " + std::to_string(fits);
    settings.scale = fits;
  }
  const bool chosen = options.scale > 0 || options.fullscreen;
  // Compared after the scale has come down, so what is saved is what opens. A remembered scale
  // that was lowered does not by itself cause a save.
  start.save = chosen && (!remembered || *remembered != settings);
  return start;
}

// Both sides must fit, so the smaller quotient counts: 1300x900 gives 2 across but 1 down, hence
// 1. A window smaller than the picture would give 0, which the max lifts to 1.
int ScaleOfWindow(int width, int height) {
  return std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
}

}  // namespace zdoran::window
