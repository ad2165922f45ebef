// SPDX-License-Identifier: MIT
// The run-time error line as the program writes it, for tests and fuzz
// targets that look at standard output.
#pragma once

#include <string>
#include <string_view>

namespace zdoran::testing {

// Why `out` is not exactly one report of error `code`: "Runtime error NNN
// at SSSS:OOOO!" CR LF, upper-case hexadecimal, at a real place (never
// 0000:0000). Empty when it is.
std::string WhyNotReport(std::string_view out, int code);

inline bool IsReportFor(std::string_view out, int code) { return WhyNotReport(out, code).empty(); }

}  // namespace zdoran::testing
