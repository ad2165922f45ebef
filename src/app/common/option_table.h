// SPDX-License-Identifier: MIT
// A command line read against a program's table of options, by the rules
// that every program here keeps: each option at most once, a value never
// empty, and "-" only where the option gives it a meaning. The reader
// stops at the first argument that breaks a rule and says which rule; each
// program words the message in its own way.
//
//   constexpr OptionRule kRules[] = {{"--trace", OptionRule::kValue, true},
//                                    {"--help", OptionRule::kFlag, false, "-h"}};
//   auto read = ReadOptions(argc, argv, kRules, OptionSpelling::kSeparate);
//   for (const GivenOption& given : std::get<std::vector<GivenOption>>(read)) ...
#pragma once

#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace zdoran {

struct OptionRule {
  enum Kind { kFlag, kValue };
  std::string_view name;  // "--trace"
  Kind kind = kFlag;
  // "-" is a standard stream for this option, and so a value it takes.
  bool dash_allowed = false;
  // Another spelling of the same option ("-h" for "--help"), or empty.
  std::string_view short_name = {};
};

// Whether a value may also follow its option after "=" ("--scale=2"), or
// only as the next argument.
enum class OptionSpelling { kSeparate, kSeparateOrEquals };

// An option that was given, under its rule's name, with its value (empty
// for a flag).
struct GivenOption {
  std::string_view name;
  std::string_view value;
};

struct OptionProblem {
  enum Kind {
    kUnknown,        // "--bogus"
    kUnexpected,     // an argument that is no option: "trapez", "-"
    kTwice,          // the option was given before, in either spelling
    kNoValue,        // the last argument, and it needs a value
    kValueNotTaken,  // "--fullscreen=yes"
    kEmptyValue,     // "--trace ''", "--trace="
    kDash,           // "-" for an option where it means nothing
  };
  Kind kind;
  // The argument as written, without any "=value": "--bogus", "trapez", "-h".
  std::string_view argument;
};

// Whether the program's usage should follow the message: when the user
// may not know the options at all, not when a known option was misused.
bool UsageHelps(const OptionProblem& problem);

using ReadOptionsResult = std::variant<std::vector<GivenOption>, OptionProblem>;

// Reads argv[1] onwards against `rules`; the views point into argv and
// `rules`.
ReadOptionsResult ReadOptions(int argc, const char* const* argv, std::span<const OptionRule> rules,
                              OptionSpelling spelling);

}  // namespace zdoran
