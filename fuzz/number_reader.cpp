// SPDX-License-Identifier: MIT
// The number reader on an arbitrary typed line: ReadReal either hands back
// the value of the line's first word or ends the program with run-time error
// 106 and its report, never any other way; a line of blanks leaves it
// waiting. An accepted value whose decimal expansion FormatReal can show in
// full reads back as the very same pattern.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "device/machine.h"
#include "flow/read_real.h"
#include "runtime/run_errors.h"
#include "fuzz_support.h"
#include "numbers/display.h"
#include "numbers/entry.h"

namespace {

using namespace zdoran;
using namespace zdoran::fuzz;

// The decimals that show v exactly, if 11 significant digits and 11
// decimals are enough.
std::optional<int> ExactDecimals(Real6 v) {
  const mpq_class a = abs(ExactValue(v));
  // a = n / 10^q with the fewest decimals q.
  int q = 0;
  mpq_class scaled = a;
  while (scaled.get_den() != 1) {
    if (++q > 11) return std::nullopt;
    scaled *= 10;
  }
  mpz_class n = scaled.get_num();
  mpz_class significant = n;
  while (significant != 0 && significant % 10 == 0) significant /= 10;
  if (significant.get_str().size() > 11) return std::nullopt;
  return q;
}

void CheckRoundTrip(Real6 v, const std::string& word) {
  const std::optional<int> decimals = ExactDecimals(v);
  if (!decimals) return;
  const std::string text(FormatReal(v, 0, static_cast<std::int16_t>(*decimals)).view());
  if (text.size() > 64) return;
  const std::optional<Real6> again = TextToReal(text);
  FUZZ_CHECK(again && *again == (v.IsZero() ? kZero : v),
             "\"" + word + "\" gave " + Hex(v) + ", shown as \"" + text + "\", which reads as " +
                 (again ? Hex(*again) : std::string("an error")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The line as the line input delivers it: codes 0x20 to 0xFF, at most 126.
  std::string line;
  for (std::size_t i = 0; i < size && line.size() < 126; ++i)
    line += static_cast<char>(data[i] < 0x20 ? ' ' : data[i]);

  std::vector<KeyEvent> keys;
  for (char c : line) keys.push_back(KeyEvent::Code(static_cast<std::uint8_t>(c)));
  keys.push_back(KeyEvent::Code(13));
  testing::ScriptedHost host = FedHost(keys, true);
  auto machine = std::make_unique<Machine>(host, nullptr);
  BindMachine(machine.get());
  IoResult = 0;

  // The word ReadReal takes: the first run of non-blanks, at most 64 of them.
  const std::size_t start = line.find_first_not_of(' ');
  std::string word;
  if (start != std::string::npos) {
    const std::size_t end = line.find(' ', start);
    word = line.substr(start, std::min<std::size_t>(end == std::string::npos ? line.size() - start : end - start, 64));
  }
  const std::optional<Real6> expected = word.empty() ? std::nullopt : TextToReal(word);

  std::optional<Real6> value;
  int status = -1;
  std::string report;
  bool waiting = false;
  try {
    value = ReadReal();
  } catch (const ProgramEnd& end) {
    status = end.status;
    report = end.report.View();
  } catch (const KeysRanOut&) {
    waiting = true;
  }
  BindMachine(nullptr);

  if (word.empty()) {
    FUZZ_CHECK(waiting, "a line of blanks did not leave the reader waiting for the next");
    return 0;
  }
  FUZZ_CHECK(!waiting, "\"" + line + "\": the reader waits for more");
  if (!expected) {
    FUZZ_CHECK(status == 106, "\"" + word + "\" is not a number, yet the run ended with " + std::to_string(status));
    FUZZ_CHECK(IsReportFor(report, 106), "\"" + word + "\": no report for error 106");
    FUZZ_CHECK(IoResult == 0, "the I/O result survives its check");
    return 0;
  }
  FUZZ_CHECK(status == -1 && value, "\"" + word + "\" is a number, yet the run ended with " + std::to_string(status));
  FUZZ_CHECK(*value == *expected, "\"" + word + "\": ReadReal and TextToReal disagree");
  FUZZ_CHECK(host.standard_output.empty(), "a number read wrote to standard output");
  FUZZ_CHECK(!value->IsZero() || *value == kZero, "\"" + word + "\" gave a zero that is not six zero bytes");
  CheckRoundTrip(*value, word);
  return 0;
}
