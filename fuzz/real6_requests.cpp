// SPDX-License-Identifier: MIT
// The real6 tool's request lines on arbitrary bytes: every line gets one
// answer of one line with no control byte in it; a refused line is echoed
// after "bad request: " with its control bytes escaped; an accepted one is
// answered in one of the forms its request has; and the same request is
// answered the same way twice, with sums and products the same either way
// round.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/common/escape.h"
#include "app/common/real6_requests.h"
#include "fuzz_support.h"

namespace {

using namespace zdoran;

bool IsUpperHex(std::string_view s) {
  if (s.size() != 12) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// Whether an accepted answer has a form some request gives.
bool IsAnswerForm(std::string_view answer) {
  if (IsUpperHex(answer)) return true;
  for (std::string_view word : {"error 106", "error 200", "error 205", "error 207", "overflow", "failure"})
    if (answer == word) return true;
  // The rest are texts of the formatter and digit strings: printable ASCII.
  for (char c : answer)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

// The two operands of "add A B" or "mul A B" with single blanks, or nothing.
bool Operands(std::string_view line, std::string_view& op, std::string_view& a, std::string_view& b) {
  if (line.size() != 3 + 1 + 12 + 1 + 12 || line[3] != ' ' || line[16] != ' ') return false;
  op = line.substr(0, 3);
  a = line.substr(4, 12);
  b = line.substr(17, 12);
  return op == "add" || op == "mul";
}

void CheckLine(std::string_view line) {
  const std::string answer = AnswerRequest(line);
  FUZZ_CHECK(answer.find('\n') == std::string::npos, "an answer of more than one line");
  for (char c : answer)
    FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a control byte in an answer: " + answer);
  FUZZ_CHECK(AnswerRequest(line) == answer, "a request answered two ways");
  constexpr std::string_view kBad = "bad request: ";
  if (answer.compare(0, kBad.size(), kBad) == 0) {
    FUZZ_CHECK(answer.substr(kBad.size()) == EscapeControlBytes(line), "a refused line echoed wrongly: " + answer);
    return;
  }
  FUZZ_CHECK(IsAnswerForm(answer), "an answer of no request's form: " + answer);
  std::string_view op, a, b;
  if (Operands(line, op, a, b)) {
    const std::string swapped = std::string(op) + " " + std::string(b) + " " + std::string(a);
    const std::string other = AnswerRequest(swapped);
    // A zero is any value whose exponent byte is 0, whatever its other
    // bytes: an operation may hand either operand's zero back.
    const bool both_zero = IsUpperHex(answer) && IsUpperHex(other) && answer.substr(0, 2) == "00" &&
                           other.substr(0, 2) == "00";
    FUZZ_CHECK(other == answer || both_zero, std::string(op) + " depends on the order: " + std::string(line));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    CheckLine(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}
