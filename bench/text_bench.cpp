// Numbers to text and back: FormatReal(x, 2, 3) beside snprintf("%.3f") and
// std::to_chars(fixed, 3) on the same values, and TextToReal beside strtod
// and std::from_chars on the same typical words. The time of one conversion
// is in the counter `per_op`.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "numbers/display.h"
#include "numbers/entry.h"
#include "counters.h"
#include "operands.h"

namespace zdoran::bench {
namespace {

// Values of the sizes the screens show: from thousandths to millions, both signs.
constexpr std::size_t kValueCount = 1024;
std::vector<Real6> ShownValues() {
  std::vector<Real6> values = VariedOperands(4, true, 10, 20);
  values.resize(kValueCount);
  return values;
}

void BM_FormatReal(benchmark::State& state) {
  const std::vector<Real6> values = ShownValues();
  std::size_t total = 0;
  for (auto _ : state) {
    for (Real6 v : values) {
      const ShortText text = FormatReal(v, 2, 3);
      total += text.length;
      benchmark::DoNotOptimize(text.data);
    }
  }
  benchmark::DoNotOptimize(total);
  ReportBatch(state, values.size());
}
BENCHMARK(BM_FormatReal);

void BM_Snprintf3f(benchmark::State& state) {
  const std::vector<double> values = AsDoubles<double>(ShownValues());
  std::size_t total = 0;
  char text[128];
  for (auto _ : state) {
    for (double v : values) {
      total += static_cast<std::size_t>(std::snprintf(text, sizeof text, "%.3f", v));
      benchmark::DoNotOptimize(text);
    }
  }
  benchmark::DoNotOptimize(total);
  ReportBatch(state, values.size());
}
BENCHMARK(BM_Snprintf3f);

void BM_ToChars3(benchmark::State& state) {
  const std::vector<double> values = AsDoubles<double>(ShownValues());
  std::size_t total = 0;
  char text[128];
  for (auto _ : state) {
    for (double v : values) {
      const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 3).ptr;
      total += static_cast<std::size_t>(end - text);
      benchmark::DoNotOptimize(text);
    }
  }
  benchmark::DoNotOptimize(total);
  ReportBatch(state, values.size());
}
BENCHMARK(BM_ToChars3);

// The words a user types: a fraction, an exponent, a long number, a digit.
constexpr const char* kTypicalWords[] = {"1234.5678", "2.5e-3", "12345678.1234", "3"};
constexpr std::size_t kWordCount = std::size(kTypicalWords);

void BM_TextToReal(benchmark::State& state) {
  for (const char* word : kTypicalWords) {
    if (!TextToReal(word)) state.SkipWithError("TextToReal does not read a typical word");
  }
  for (auto _ : state) {
    for (const char* word : kTypicalWords) {
      auto value = TextToReal(word);
      benchmark::DoNotOptimize(value);
    }
  }
  ReportBatch(state, kWordCount);
}
BENCHMARK(BM_TextToReal);

void BM_Strtod(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* word : kTypicalWords) {
      double value = std::strtod(word, nullptr);
      benchmark::DoNotOptimize(value);
    }
  }
  ReportBatch(state, kWordCount);
}
BENCHMARK(BM_Strtod);

void BM_FromChars(benchmark::State& state) {
  std::string_view words[kWordCount];
  for (std::size_t i = 0; i < kWordCount; ++i) words[i] = kTypicalWords[i];
  for (auto _ : state) {
    for (std::string_view word : words) {
      double value = 0;
      std::from_chars(word.data(), word.data() + word.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  ReportBatch(state, kWordCount);
}
BENCHMARK(BM_FromChars);

}  // namespace
}  // namespace zdoran::bench
