// SPDX-License-Identifier: MIT
#include "app/common/option_table.h"

#include <algorithm>

namespace zdoran {

bool UsageHelps(const OptionProblem& problem) {
  switch (problem.kind) {
    case OptionProblem::kUnknown:
    case OptionProblem::kUnexpected:
    case OptionProblem::kNoValue:
    case OptionProblem::kValueNotTaken:
      return true;
    case OptionProblem::kTwice:
    case OptionProblem::kEmptyValue:
    case OptionProblem::kDash:
      return false;
  }
  return true;
}

ReadOptionsResult ReadOptions(int argc, const char* const* argv, std::span<const OptionRule> rules,
                              OptionSpelling spelling) {
  std::vector<GivenOption> given;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool value_attached = false;
    if (spelling == OptionSpelling::kSeparateOrEquals && arg.starts_with("--")) {
      if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
        value = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
        value_attached = true;
      }
    }
    const auto rule = std::find_if(rules.begin(), rules.end(), [arg](const OptionRule& r) {
      return r.name == arg || (!r.short_name.empty() && r.short_name == arg);
    });
    if (rule == rules.end()) {
      const bool looks_like_option = arg.starts_with("-") && arg != "-";
      return OptionProblem{looks_like_option ? OptionProblem::kUnknown : OptionProblem::kUnexpected, arg};
    }
    if (std::any_of(given.begin(), given.end(), [&](const GivenOption& g) { return g.name == rule->name; }))
      return OptionProblem{OptionProblem::kTwice, arg};
    if (rule->kind == OptionRule::kFlag) {
      if (value_attached) return OptionProblem{OptionProblem::kValueNotTaken, arg};
      given.push_back({rule->name, {}});
      continue;
    }
    if (!value_attached) {
      if (i + 1 >= argc) return OptionProblem{OptionProblem::kNoValue, arg};
      value = argv[++i];
    }
    if (value.empty()) return OptionProblem{OptionProblem::kEmptyValue, arg};
    if (value == "-" && !rule->dash_allowed) return OptionProblem{OptionProblem::kDash, arg};
    given.push_back({rule->name, value});
  }
  return given;
}

}  // namespace zdoran
