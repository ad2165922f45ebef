// SPDX-License-Identifier: MIT
// The rules every program's command line is read by: each option once in
// either spelling, values neither empty nor "-" unless the option reads a
// stream, and the first broken rule is the one reported.
#include "app/common/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zdoran {
namespace {

constexpr OptionRule kRules[] = {
    {"--trace", OptionRule::kValue, true},
    {"--frames", OptionRule::kValue},
    {"--realtime"},
    {"--help", OptionRule::kFlag, false, "-h"},
};

// "--trace=t --realtime" as read: "--trace t, --realtime", or the problem
// as "twice: -h".
std::string Outcome(const std::vector<const char*>& args, OptionSpelling spelling) {
  std::vector<const char*> argv = {"program"};
  argv.insert(argv.end(), args.begin(), args.end());
  const ReadOptionsResult read = ReadOptions(static_cast<int>(argv.size()), argv.data(), kRules, spelling);
  if (const auto* problem = std::get_if<OptionProblem>(&read)) {
    static constexpr const char* kNames[] = {"unknown", "unexpected", "twice", "no value", "no value taken",
                                             "empty", "dash"};
    return std::string(kNames[problem->kind]) + ": " + std::string(problem->argument);
  }
  std::string outcome;
  for (const GivenOption& given : std::get<std::vector<GivenOption>>(read)) {
    if (!outcome.empty()) outcome += ", ";
    outcome += std::string(given.name) + (given.value.empty() ? "" : " " + std::string(given.value));
  }
  return outcome;
}

struct Case {
  std::vector<const char*> args;
  std::string separate;   // read with values as the next argument only
  std::string or_equals;  // read with "--option=value" too
};

TEST(OptionTable, ReadsByTheSameRulesInEitherSpelling) {
  const Case cases[] = {
      {{}, "", ""},
      {{"--trace", "t", "--realtime", "-h"}, "--trace t, --realtime, --help", "--trace t, --realtime, --help"},
      {{"--trace", "-", "--frames", "f"}, "--trace -, --frames f", "--trace -, --frames f"},
      // A value may look like an option: it is the next argument whatever it is.
      {{"--frames", "--realtime"}, "--frames --realtime", "--frames --realtime"},
      {{"--trace=t"}, "unknown: --trace=t", "--trace t"},
      {{"--trace=-"}, "unknown: --trace=-", "--trace -"},
      {{"--realtime=yes"}, "unknown: --realtime=yes", "no value taken: --realtime"},
      {{"--bogus"}, "unknown: --bogus", "unknown: --bogus"},
      {{"--bogus=1"}, "unknown: --bogus=1", "unknown: --bogus"},
      {{"-x"}, "unknown: -x", "unknown: -x"},
      {{"stray"}, "unexpected: stray", "unexpected: stray"},
      {{"-"}, "unexpected: -", "unexpected: -"},
      {{"--trace"}, "no value: --trace", "no value: --trace"},
      {{"--realtime", "--realtime"}, "twice: --realtime", "twice: --realtime"},
      {{"--help", "-h"}, "twice: -h", "twice: -h"},
      {{"-h", "--help"}, "twice: --help", "twice: --help"},
      {{"--trace", "a", "--trace", "b"}, "twice: --trace", "twice: --trace"},
      {{"--trace=a", "--trace", "b"}, "unknown: --trace=a", "twice: --trace"},
      {{"--trace", ""}, "empty: --trace", "empty: --trace"},
      {{"--trace="}, "unknown: --trace=", "empty: --trace"},
      {{"--frames", "-"}, "dash: --frames", "dash: --frames"},
      {{"--frames=-"}, "unknown: --frames=-", "dash: --frames"},
      // The first broken rule is the one reported, and nothing after it is
      // looked at.
      {{"--frames", "", "--bogus"}, "empty: --frames", "empty: --frames"},
      {{"--bogus", "--frames", ""}, "unknown: --bogus", "unknown: --bogus"},
      {{"--realtime", "--realtime", "--trace"}, "twice: --realtime", "twice: --realtime"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* arg : c.args) line += std::string(" '") + arg + "'";
    EXPECT_EQ(Outcome(c.args, OptionSpelling::kSeparate), c.separate) << line;
    EXPECT_EQ(Outcome(c.args, OptionSpelling::kSeparateOrEquals), c.or_equals) << line;
  }
}

}  // namespace
}  // namespace zdoran
