// SPDX-License-Identifier: MIT
#include "app/window/options.h"

#include <charconv>
#include <string_view>

#include "app/common/option_table.h"

namespace zdoran::window {

namespace {

// Turns the arguments into one of four outcomes: run the window, show help, show the version, or a
// reason why the command line cannot be used. ReadOptions first holds the arguments against the
// rule table, and a problem it reports is worded by Describe and ends the work. Otherwise the
// given options are gathered one by one, and the scale's text goes through ReadScale, the one
// value checked further here.
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// A name added here needs its own branch in ParseCommandLine: the last else there takes whatever
// it does not recognise as the value of --record.
constexpr OptionRule kRules[] = {
    {"--fullscreen"},
    {"--scale", OptionRule::kValue},
    {"--screenshots", OptionRule::kValue},
    {"--keys", OptionRule::kValue},
    {"--record", OptionRule::kValue},
    {"--help", OptionRule::kFlag, false, "-h"},
    {"--version"},
};

std::string ScaleProblem(std::string_view value) {
  return "option '--scale' needs a whole number from 1 to " + std::to_string(kLargestScale) + ", not " +
         Quoted(value);
}

// What a value of `option` must be, in the words of a message.
std::string_view ValueKind(std::string_view option) { return option == "--screenshots" ? "a folder" : "a file"; }

BadCommandLine Describe(const OptionProblem& problem) {
  const std::string option = Quoted(problem.argument);
  const bool usage = UsageHelps(problem);
  switch (problem.kind) {
    case OptionProblem::kUnknown: return {"unknown option " + option, usage};
    case OptionProblem::kUnexpected: return {"unexpected argument " + option, usage};
    case OptionProblem::kTwice: return {"option " + option + " is given twice: each option at most once", usage};
    case OptionProblem::kNoValue: return {"option " + option + " needs a value", usage};
    case OptionProblem::kValueNotTaken: return {"option " + option + " takes no value", usage};
    // These two leave the switch because their wording depends on the option: an empty scale gives
    // "needs a whole number from 1 to 16, not ''", while an empty --keys "needs a file".
    case OptionProblem::kEmptyValue:
    case OptionProblem::kDash:
      break;
  }
  // No option of the window reads a standard stream: "-" is as wrong a
  // value as none at all.
  const std::string_view value = problem.kind == OptionProblem::kDash ? "-" : "";
  if (problem.argument == "--scale") return {ScaleProblem(value), usage};
  return {"option " + option + " needs " + std::string(ValueKind(problem.argument)) + ", not " + Quoted(value), usage};
}

}  // namespace

std::optional<int> ReadScale(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "2x" reads as 2 and only the end
  // check refuses it. Too large a number for an int comes back as an error, and "-3" parses but
  // falls below 1.
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kLargestScale)
    return std::nullopt;
  return value;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  const ReadOptionsResult read = ReadOptions(argc, argv, kRules, OptionSpelling::kSeparateOrEquals);
  if (const auto* problem = std::get_if<OptionProblem>(&read))
    return Describe(*problem);
  WindowOptions options;
  bool help = false;
  bool version = false;
  for (const GivenOption& given : std::get<std::vector<GivenOption>>(read)) {
    if (given.name == "--help") {
      help = true;
    } else if (given.name == "--version") {
      version = true;
    } else if (given.name == "--fullscreen") {
      options.fullscreen = true;
    } else if (given.name == "--scale") {
      const std::optional<int> scale = ReadScale(given.value);
      if (!scale) return BadCommandLine{ScaleProblem(given.value)};
      options.scale = *scale;
    } else if (given.name == "--screenshots") {
      options.screenshots = std::string(given.value);
    } else if (given.name == "--keys") {
      options.keys = std::string(given.value);
    } else {
      options.record = std::string(given.value);
    }
  }
  // Decided after the loop, so the order of the options does not matter and help wins over
  // version. A bad scale has already returned by now, even beside --help.
  if (help) return ShowHelp{};
  if (version) return ShowVersion{};
  return RunWindow{options};
}

}  // namespace zdoran::window
