// SPDX-License-Identifier: MIT
#include "support/report_line.h"

#include <cstdio>

namespace zdoran::testing {

std::string WhyNotReport(std::string_view out, int code) {
  char head[32];
  std::snprintf(head, sizeof head, "Runtime error %03d at ", code & 0xFF);
  const std::string_view want_head(head);
  const std::string quoted = "\"" + std::string(out) + "\"";
  constexpr std::size_t kPlace = 9;  // SSSS:OOOO
  if (out.substr(0, 14) != want_head.substr(0, 14)) return "not a report: " + quoted;
  if (out.substr(0, want_head.size()) != want_head) return "the report of another error: " + quoted;
  if (out.size() != want_head.size() + kPlace + 3 || out.substr(want_head.size() + kPlace) != "!\r\n")
    return "not one whole report line: " + quoted;
  const std::string_view place = out.substr(want_head.size(), kPlace);
  for (std::size_t i = 0; i < kPlace; ++i) {
    const char c = place[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : !hex) return "the place is not SSSS:OOOO in upper-case hexadecimal: " + quoted;
  }
  if (place == "0000:0000") return "no place: " + quoted;
  return {};
}

}  // namespace zdoran::testing
