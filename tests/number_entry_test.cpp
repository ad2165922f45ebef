// SPDX-License-Identifier: MIT
// Reading numbers: which words are numbers, the value each one gives, and
// how ReadReal takes them from the typed lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "console_fixture.h"
#include "device/machine.h"
#include "flow/read_real.h"
#include "numbers/display.h"
#include "numbers/entry.h"
#include "real6_test_util.h"
#include "runtime/hex.h"
#include "support/report_line.h"

namespace zdoran {
namespace {

using testing::Hex;
using testing::kOne;
using testing::R;

std::string Shown(std::string_view word) {
  const std::optional<Real6> v = TextToReal(word);
  return v ? std::string(FormatReal(*v, 2, 3).view()) : "rejected";
}

struct Typed {
  const char* word;
  const char* shown;
};

class TypedWord : public ::testing::TestWithParam<Typed> {};

TEST_P(TypedWord, ReadsAs) { EXPECT_EQ(Shown(GetParam().word), GetParam().shown) << GetParam().word; }

INSTANTIATE_TEST_SUITE_P(
    Accepted, TypedWord,
    ::testing::Values(Typed{"12", "12.000"}, Typed{"+7", "7.000"}, Typed{"-2.5", "-2.500"}, Typed{".5", "0.500"},
                      Typed{"5.", "5.000"}, Typed{"1e3", "1000.000"}, Typed{"1E+3", "1000.000"},
                      Typed{"1e+03", "1000.000"}, Typed{"2.5e-3", "0.003"}, Typed{"1E$A", "10000000000.000"},
                      Typed{".", "0.000"}, Typed{"-.", "0.000"}, Typed{".e5", "0.000"}, Typed{"-0", "0.000"},
                      Typed{"1e-39", "0.000"}, Typed{"1e-63", "0.000"}, Typed{"-1e-50", "0.000"},
                      Typed{"1e38", "100000000000000000000000000000000000000.000"},
                      Typed{"0.000000000001e-62", "0.000"}, Typed{"1e-$A", "0.000"}));

INSTANTIATE_TEST_SUITE_P(
    Rejected, TypedWord,
    ::testing::Values(Typed{"1,5", "rejected"}, Typed{"$10", "rejected"}, Typed{"+", "rejected"},
                      Typed{"-", "rejected"}, Typed{"e5", "rejected"}, Typed{"1e", "rejected"},
                      Typed{"1e+", "rejected"}, Typed{"1e5x", "rejected"}, Typed{"1.5.2", "rejected"},
                      Typed{"--1", "rejected"}, Typed{"12a", "rejected"}, Typed{"0x10", "rejected"},
                      Typed{"1e39", "rejected"}, Typed{"1e63", "rejected"}, Typed{"0e39", "rejected"},
                      Typed{"1e-64", "rejected"}, Typed{"2e38", "rejected"}, Typed{"1e$", "rejected"},
                      Typed{"1e$G", "rejected"}, Typed{"1e$g", "rejected"}, Typed{"1e$-1", "rejected"}, Typed{"1e$100000000", "rejected"},
                      Typed{"1e$80000000", "rejected"}, Typed{"0.000000000001e-63", "rejected"},
                      Typed{"", "rejected"}, Typed{"1e0000000000000000000000000064", "rejected"}));

TEST(TextToReal, StoredValues) {
  EXPECT_EQ(TextToReal("-0"), kZero);
  EXPECT_EQ(TextToReal("-1e-50"), kZero);
  EXPECT_EQ(TextToReal("-."), kZero);
  EXPECT_EQ(TextToReal("1"), kOne);
  EXPECT_EQ(TextToReal("+1e0"), kOne);
  EXPECT_EQ(TextToReal("-3"), R("8200000000C0"));
  EXPECT_EQ(TextToReal("3.14159265358830452896654605865478515625"), std::nullopt);  // 39 digits overflow
  EXPECT_EQ(TextToReal("1e$1F"), ScaleByPowerOfTen(kOne, 31).value);
  EXPECT_EQ(TextToReal("1e$FFFFFFFF"), ScaleByPowerOfTen(kOne, -1).value);
  EXPECT_EQ(TextToReal("1e-$FFFFFFFF"), ScaleByPowerOfTen(kOne, 1).value);
  EXPECT_EQ(TextToReal("1e-$A"), ScaleByPowerOfTen(kOne, -10).value);
  EXPECT_EQ(TextToReal("1E$0000000000000A"), ScaleByPowerOfTen(kOne, 10).value);  // leading zeros are free
}

TEST(TextToReal, DigitCountLimits) {
  EXPECT_EQ(Shown("0." + std::string(39, '1')), "0.111");
  EXPECT_EQ(Shown("0." + std::string(40, '1')), "rejected");
  EXPECT_EQ(Shown("0.2" + std::string(38, '1')), "rejected");
  EXPECT_EQ(TextToReal(std::string(63, '0') + "1"), kOne);
  EXPECT_EQ(Shown("1" + std::string(38, '0')), "100000000000000000000000000000000000000.000");
  EXPECT_EQ(Shown("." + std::string(38, '0') + "1"), "0.000");  // scale -39: steps of -36 and -3
  EXPECT_EQ(Shown("." + std::string(62, '0') + "1"), "0.000");
}

// The reader's arithmetic spelled out one digit at a time: the exact
// integer shortcut must give the same bits on every word.
std::optional<Real6> StepByStep(const std::string& digits, int point) {
  Real6 acc = kZero;
  for (char c : digits) {
    const ScaleResult t = MultiplyByTen(acc);
    if (!t.ok) return std::nullopt;
    const Real6 digit = c == '0' ? kZero : *TextToReal(std::string(1, c));
    const RealResult sum = CheckedAdd(t.value, digit);
    if (sum.fault != RealFault::None) return std::nullopt;
    acc = sum.value;
  }
  int scale = -(static_cast<int>(digits.size()) - point);
  if (scale < -36) {
    acc = ScaleByPowerOfTen(acc, -36).value;
    scale += 36;
  }
  const ScaleResult s = ScaleByPowerOfTen(acc, scale);
  if (!s.ok) return std::nullopt;
  return s.value;
}

TEST(TextToReal, SameBitsAsDigitByDigit) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const int length = 1 + static_cast<int>(rng() % 45);
    std::string digits;
    for (int j = 0; j < length; ++j) digits += static_cast<char>('0' + rng() % 10);
    if (rng() % 3 == 0) digits[0] = '9';
    const int point = static_cast<int>(rng() % (length + 1));
    const std::string word = digits.substr(0, point) + "." + digits.substr(point);
    const std::optional<Real6> want = StepByStep(digits, point);
    const std::optional<Real6> got = TextToReal(word);
    ASSERT_EQ(got.has_value(), want.has_value()) << word;
    if (want) {
      ASSERT_EQ(Hex(*got), Hex(*want)) << word;
    }
  }
}

// The reader as it was before it scaled inline and returned its outcome
// whole, kept here to hold the new one to it: one character at a time,
// each step through the public operations.
namespace before {

constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 40;

Real6 FromInteger(std::uint64_t u) {
  if (u == 0) return kZero;
  const int top = 63 - std::countl_zero(u);
  return real6_core::Pack(false, 129 + top, u << (47 - top));
}

std::optional<Real6> TextToReal(std::string_view word) {
  std::size_t pos = 0;
  auto peek = [&] { return pos < word.size() ? word[pos] : '\0'; };
  auto take = [&](char c) { return pos < word.size() && word[pos] == c && (++pos, true); };
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::uint64_t exact = 0;
  bool wide = false;
  Real6 acc = kZero;
  // Digits into acc: how many, or -1 on an overflow.
  auto digits = [&] {
    int count = 0;
    for (; is_digit(peek()); ++pos, ++count) {
      const int digit = peek() - '0';
      if (!wide) {
        if (exact * 10 + static_cast<std::uint64_t>(digit) < kExactLimit) {
          exact = exact * 10 + static_cast<std::uint64_t>(digit);
          continue;
        }
        acc = FromInteger(exact);
        wide = true;
      }
      const ScaleResult times_ten = MultiplyByTen(acc);
      if (!times_ten.ok) return -1;
      const RealResult sum = CheckedAdd(times_ten.value, FromInteger(static_cast<std::uint64_t>(digit)));
      if (sum.fault != RealFault::None) return -1;
      acc = sum.value;
    }
    return count;
  };
  const bool negative = take('-');
  if (!negative) take('+');
  const int integer_digits = digits();
  if (integer_digits < 0) return std::nullopt;
  int fraction_digits = 0;
  if (take('.')) {
    fraction_digits = digits();
    if (fraction_digits < 0) return std::nullopt;
  } else if (integer_digits == 0) {
    return std::nullopt;
  }
  int exponent = 0;
  if (take('E') || take('e')) {
    if (pos >= word.size()) return std::nullopt;
    const bool minus = take('-');
    if (!minus) take('+');
    if (pos >= word.size()) return std::nullopt;
    std::int64_t value = 0;
    if (take('$')) {
      if (pos >= word.size()) return std::nullopt;
      std::uint64_t bits = 0;
      for (int h; (h = HexDigitValue(peek())) >= 0; ++pos) {
        bits = bits << 4 | static_cast<std::uint64_t>(h);
        if (bits > 0xFFFFFFFFu) return std::nullopt;
      }
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    } else {
      for (; is_digit(peek()); ++pos) value = std::min<std::int64_t>(value * 10 + (peek() - '0'), 1000);
    }
    if (minus) value = -value;
    if (value < -63 || value > 63) return std::nullopt;
    exponent = static_cast<int>(value);
  }
  if (pos < word.size()) return std::nullopt;
  int scale = exponent - fraction_digits;
  Real6 value = wide ? acc : FromInteger(exact);
  if (scale < -36) {
    const ScaleResult pre = ScaleByPowerOfTen(value, -36);
    if (!pre.ok) return std::nullopt;
    value = pre.value;
    scale += 36;
  }
  const ScaleResult scaled = scale == 0 ? ScaleResult{value, true} : ScaleByPowerOfTen(value, scale);
  if (!scaled.ok) return std::nullopt;
  if (scaled.value.IsZero()) return kZero;
  return real6_core::WithSign(scaled.value, negative);
}

}  // namespace before

// Words of every shape: signs, digit runs of every length up to 20 and
// about the 39 digits that overflow, leading zeros, points, decimal and
// hexadecimal exponents, and a stray character put in anywhere.
TEST(TextToReal, SameAsTheReaderBefore) {
  std::mt19937 rng(11);
  auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto digit_run = [&] {
    const int length = below(4) == 0 ? 37 + below(5) : below(21);
    std::string run(below(3) == 0 ? below(12) : 0, '0');
    for (int i = 0; i < length; ++i) run += static_cast<char>('0' + below(10));
    return run;
  };
  constexpr std::string_view kHex = "0123456789ABCDEFabcdefG";
  constexpr std::string_view kStray = "+-.eE$,x 0\x00\xFF";
  int accepted = 0;
  for (int i = 0; i < 300000; ++i) {
    std::string word = std::string(std::string_view("\0\0+-", 4).substr(below(4), 1));
    if (word[0] == '\0') word.clear();
    word += digit_run();
    if (below(2) == 0) word += "." + digit_run();
    if (below(3) == 0) {
      word += below(2) == 0 ? "e" : "E";
      word += std::string_view("\0+-", 3).substr(below(3), 1);
      if (word.back() == '\0') word.pop_back();
      if (below(3) == 0) {
        word += '$';
        for (int n = below(11); n > 0; --n) word += kHex[static_cast<std::size_t>(below(static_cast<int>(kHex.size())))];
      } else {
        word += std::string(below(3), '0') + std::to_string(below(80));
      }
    }
    if (below(5) == 0) {
      const char stray = kStray[static_cast<std::size_t>(below(static_cast<int>(kStray.size())))];
      word.insert(word.begin() + below(static_cast<int>(word.size()) + 1), stray);
    }
    if (word.empty() || word.size() > 64) continue;
    const std::optional<Real6> want = before::TextToReal(word);
    const std::optional<Real6> got = TextToReal(word);
    ASSERT_EQ(got.has_value(), want.has_value()) << word;
    if (want) {
      ASSERT_EQ(Hex(*got), Hex(*want)) << word;
      ++accepted;
    }
  }
  // Both outcomes are well represented.
  EXPECT_GT(accepted, 60000);
  EXPECT_LT(accepted, 240000);
}

// ReadReal on a console fed by scripted keys.
class ReadRealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindMachine(&machine);
    IoResult = 0;
  }
  void TearDown() override { BindMachine(nullptr); }

  // Types the lines, each ended with Enter, ahead of the reads.
  void Type(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) host.Keys(line).Keys("\r");
  }
  int StopStatus() {
    try {
      ReadReal();
    } catch (const ProgramEnd& end) {
      report = end.report.View();
      return end.status;
    }
    return -1;
  }

  std::string report;

  testing::ScriptedHost host;
  Machine machine{host, nullptr};
};

TEST_F(ReadRealTest, SkipsBlankLinesAndBlanks) {
  Type({"", "    ", "  42  "});
  EXPECT_EQ(FormatReal(ReadReal(), 2, 3).view(), "42.000");
}

TEST_F(ReadRealTest, ThrowsTheRestOfTheLineAway) {
  Type({"3 4", "5"});
  EXPECT_EQ(FormatReal(ReadReal(), 2, 3).view(), "3.000");
  EXPECT_EQ(FormatReal(ReadReal(), 2, 3).view(), "5.000");
  // The input is used up: the next read waits for a line that never comes.
  EXPECT_THROW(ReadReal(), testing::KeysRanOut);
}

TEST_F(ReadRealTest, CutsTheWordAfter64Characters) {
  Type({std::string(70, '0') + "5", "6"});
  EXPECT_EQ(ReadReal(), kZero);
  EXPECT_EQ(FormatReal(ReadReal(), 2, 3).view(), "6.000");
}

TEST_F(ReadRealTest, NotANumberEndsWith106) {
  Type({"12a"});
  EXPECT_EQ(StopStatus(), 106);
  EXPECT_EQ(testing::WhyNotReport(report, 106), "");
  EXPECT_EQ(IoResult, 0);
}

TEST_F(ReadRealTest, OverflowWhileReadingIs106) {
  Type({"2e38"});
  EXPECT_EQ(StopStatus(), 106);
}

}  // namespace
}  // namespace zdoran
