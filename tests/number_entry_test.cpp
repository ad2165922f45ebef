// SPDX-License-Identifier: MIT
// Reading numbers: which words are numbers, the value each one gives, and
// how ReadReal takes them from the typed lines.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console_fixture.h"
#include "device/machine.h"
#include "flow/read_real.h"
#include "numbers/display.h"
#include "numbers/entry.h"
#include "real6_test_util.h"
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
