// SPDX-License-Identifier: MIT
#include "app/window/options.h"

#include <charconv>
#include <string_view>

namespace zdoran::window {

namespace {

BadCommandLine Bad(std::string reason) { return {std::move(reason)}; }

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// A whole number from 1 to the largest scale, digits only.
bool ReadScale(std::string_view text, int& scale) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || text[0] == '-') return false;
  if (value < 1 || value > kLargestScale) return false;
  scale = value;
  return true;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  WindowOptions options;
  bool help = false;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool has_value = false;
    if (arg.starts_with("--")) {
      if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
        value = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
        has_value = true;
      }
    }
    const bool takes_value = arg == "--scale" || arg == "--screenshots" || arg == "--keys" || arg == "--record";
    const bool flag = arg == "--help" || arg == "-h" || arg == "--version" || arg == "--fullscreen";
    if (!takes_value && !flag) {
      if (arg.starts_with("-") && arg != "-") return Bad("unknown option " + Quoted(arg));
      return Bad("unexpected argument " + Quoted(arg));
    }
    if (has_value && !takes_value) return Bad("option " + Quoted(arg) + " takes no value");
    if (takes_value && !has_value) {
      if (i + 1 >= argc) return Bad("option " + Quoted(arg) + " needs a value");
      value = argv[++i];
    }

    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--scale") {
      if (!ReadScale(value, options.scale))
        return Bad("option '--scale' needs a whole number from 1 to " + std::to_string(kLargestScale) + ", not " +
                   Quoted(value));
    } else if (arg == "--keys" || arg == "--record") {
      if (value.empty()) return Bad("option " + Quoted(arg) + " needs a file, not ''");
      (arg == "--keys" ? options.keys : options.record) = std::string(value);
    } else {
      if (value.empty()) return Bad("option '--screenshots' needs a folder, not ''");
      options.screenshots = std::string(value);
    }
  }
  if (help) return ShowHelp{};
  if (version) return ShowVersion{};
  return RunWindow{options};
}

}  // namespace zdoran::window
