// SPDX-License-Identifier: MIT
// The 6-byte real's operations on the byte patterns that pin them down.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "numbers/display.h"
#include "numbers/real6.h"
#include "real6_test_util.h"
#include "runtime/run_errors.h"
#include "support/report_line.h"

namespace zdoran {
namespace {

using testing::Hex;
using testing::kLargest;
using testing::kOne;
using testing::kSmallest;
using testing::R;

TEST(Real6Layout, BytesAndWordsOfTheStoredConstants) {
  // Words 0, 1 and 2 of pi are 2182, DAA2 and 490F, from the low bits up.
  EXPECT_EQ(kPi.bits, 0x490FDAA22182u);
  EXPECT_EQ(kTwoPi.bits, 0x490FDAA22183u);
  EXPECT_EQ(Hex(kPi), "8221A2DA0F49");
  EXPECT_EQ(Hex(kTwoPi), "8321A2DA0F49");
  EXPECT_EQ(Hex(kOneEighty), "880000000034");
  EXPECT_EQ(R("8221A2DA0F49").Fraction(), 0x490FDAA221u);
}

TEST(Real6Layout, ConstantsAreTheValuesTheyName) {
  EXPECT_EQ(RealAdd(kOne, kOne), kTwo);
  EXPECT_EQ(RealAdd(kTwo, kOne), kThree);
  EXPECT_EQ(RealMul(kThree, kTwo), kSix);
  EXPECT_EQ(RealMul(RealMul(kSix, kSix), RealAdd(kTwo, kThree)), kOneEighty);
  EXPECT_EQ(RealMul(kPi, kTwo), kTwoPi);
}

struct BinaryCase {
  const char* op;
  const char* a;
  const char* b;
  const char* want;  // the result, or "error 200" / "error 205"
};

std::string Answer(const BinaryCase& c) {
  const Real6 a = R(c.a), b = R(c.b);
  const std::string op = c.op;
  const RealResult r = op == "add"   ? CheckedAdd(a, b)
                       : op == "sub" ? CheckedSub(a, b)
                       : op == "mul" ? CheckedMul(a, b)
                                     : CheckedDiv(a, b);
  switch (r.fault) {
    case RealFault::None: return Hex(r.value);
    case RealFault::Overflow: return "error 205";
    case RealFault::ZeroDivisor: return "error 200";
    case RealFault::NegativeRoot: return "error 207";
  }
  return "?";
}

class Real6Binary : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(Real6Binary, GivesTheseBytes) {
  const BinaryCase& c = GetParam();
  EXPECT_EQ(Answer(c), c.want) << c.op << " " << c.a << " " << c.b;
}

INSTANTIATE_TEST_SUITE_P(
    Addition, Real6Binary,
    ::testing::Values(
        // 1 + 2^-40 is a tie and goes away from zero; 1 + 2^-41 changes nothing.
        BinaryCase{"add", "810000000000", "590000000000", "810100000000"},
        BinaryCase{"add", "810000000000", "580000000000", "810000000000"},
        // Exponent difference 41: the larger operand comes back unchanged,
        // even where the exact difference would round below it.
        BinaryCase{"sub", "810000000000", "580000000040", "810000000000"},
        BinaryCase{"add", "810000000000", "5800000000C0", "810000000000"},
        // Difference 40: the smaller operand still counts.
        BinaryCase{"sub", "810000000000", "590000000000", "80FFFFFFFF7F"},
        BinaryCase{"add", "810000000000", "5900000000C0", "80FFFFFFFF7F"},
        BinaryCase{"sub", "810000000000", "810000000000", "000000000000"},
        BinaryCase{"add", "8221A2DA0F49", "8221A2DA0FC9", "000000000000"},
        // A zero operand: the other comes back with all its bytes.
        BinaryCase{"sub", "000000000000", "820000000040", "8200000000C0"},
        BinaryCase{"add", "8221A2DA0F49", "00FFFFFFFFFF", "8221A2DA0F49"},
        BinaryCase{"sub", "8221A2DA0F49", "00FFFFFFFFFF", "8221A2DA0F49"},
        BinaryCase{"add", "00123456789A", "00FFFFFFFFFF", "00123456789A"},
        BinaryCase{"add", "00FFFFFFFFFF", "8221A2DA0F49", "8221A2DA0F49"},
        // Cancellation down to the smallest exponent, and below it.
        BinaryCase{"sub", "020000000000", "010000000000", "010000000000"},
        BinaryCase{"sub", "020100000000", "020000000000", "000000000000"},
        BinaryCase{"add", "FFFFFFFFFF7F", "FFFFFFFFFF7F", "error 205"},
        BinaryCase{"add", "FFFFFFFFFF7F", "D80000000000", "error 205"},  // exactly 2^127
        BinaryCase{"add", "FFFFFFFFFF7F", "D70000000000", "error 205"},  // a tie, rounded up to 2^127
        BinaryCase{"add", "FFFFFFFFFF7F", "D60000000000", "FFFFFFFFFF7F"},
        BinaryCase{"sub", "FFFFFFFFFFFF", "FFFFFFFFFF7F", "error 205"}));

INSTANTIATE_TEST_SUITE_P(
    Multiplication, Real6Binary,
    ::testing::Values(
        // (1 + 2^-20)^2 = 1 + 2^-19 + 2^-40 rounds up.
        BinaryCase{"mul", "810000080000", "810000080000", "810100100000"},
        BinaryCase{"mul", "FFFFFFFFFF7F", "810000000000", "FFFFFFFFFF7F"},
        BinaryCase{"mul", "FFFFFFFFFF7F", "820000000000", "error 205"},
        BinaryCase{"mul", "C00000000000", "C00000000000", "FF0000000000"},
        BinaryCase{"mul", "C00000000000", "C10000000000", "error 205"},
        BinaryCase{"mul", "010000000000", "800000000000", "000000000000"},
        BinaryCase{"mul", "410000000000", "410000000000", "010000000000"},
        BinaryCase{"mul", "8221A2DA0F49", "820000000000", "8321A2DA0F49"},
        BinaryCase{"mul", "8221A2DA0FC9", "820000000000", "8321A2DA0FC9"},
        BinaryCase{"mul", "8221A2DA0FC9", "820000000080", "8321A2DA0F49"},
        BinaryCase{"mul", "00FFFFFFFFFF", "8221A2DA0F49", "000000000000"},
        BinaryCase{"mul", "8221A2DA0F49", "0000000000FF", "000000000000"},
        // A product just below 2 whose rounding carries to 2^48: 2.0, the
        // exponent one up.
        BinaryCase{"mul", "8139F3C3E651", "8108EE821C1C", "820000000000"}));

INSTANTIATE_TEST_SUITE_P(
    Division, Real6Binary,
    ::testing::Values(
        BinaryCase{"div", "810000000000", "820000000040", "7FABAAAAAA2A"},
        BinaryCase{"div", "820000000000", "820000000040", "80ABAAAAAA2A"},
        BinaryCase{"div", "8321A2DA0F49", "820000000000", "8221A2DA0F49"},
        BinaryCase{"div", "000000000000", "000000000000", "error 200"},
        BinaryCase{"div", "830000000020", "000000000000", "error 200"},
        BinaryCase{"div", "830000000020", "00FFFFFFFFFF", "error 200"},
        BinaryCase{"div", "000000000000", "820000000000", "000000000000"},
        BinaryCase{"div", "00FFFFFFFFFF", "820000000000", "000000000000"},
        BinaryCase{"div", "010000000000", "820000000000", "000000000000"},
        BinaryCase{"div", "FFFFFFFFFF7F", "800000000000", "error 205"},
        BinaryCase{"div", "FFFFFFFFFF7F", "FFFFFFFFFF7F", "810000000000"},
        BinaryCase{"div", "8100000000C0", "820000000040", "800000000080"}));

// The rounding step turns an exponent of exactly 0 into zero, all six bytes
// of it: a negative result with fraction bits must not come back as a
// pattern that shows as "-0.000".
TEST(Real6Rounding, ExponentExactlyZeroIsZero) {
  const Real6 results[] = {RealMul(R("0100000000C0"), R("800000000000")),
                           RealDiv(R("0100000000C0"), R("820000000000")),
                           RealAdd(R("0100000000E0"), R("010000000000"))};
  for (const Real6 r : results) {
    EXPECT_EQ(Hex(r), "000000000000");
    EXPECT_EQ(FormatReal(r, 2, 3).view(), "0.000");
  }
  // One step above, the smallest exponent keeps its sign and fraction.
  EXPECT_EQ(Hex(RealMul(R("0200000000C0"), R("800000000000"))), "0100000000C0");
  EXPECT_EQ(FormatReal(RealMul(R("0200000000C0"), R("800000000000")), 2, 3).view(), "-0.000");
}

struct RootCase {
  const char* a;
  const char* want;
};

class Real6Root : public ::testing::TestWithParam<RootCase> {};

TEST_P(Real6Root, GivesTheseBytes) {
  const RealResult r = CheckedSqrt(R(GetParam().a));
  ASSERT_EQ(r.fault, RealFault::None);
  EXPECT_EQ(Hex(r.value), GetParam().want) << GetParam().a;
}

INSTANTIATE_TEST_SUITE_P(
    Roots, Real6Root,
    ::testing::Values(RootCase{"000000000000", "000000000000"},
                      RootCase{"00ABCDEF0180", "00ABCDEF0180"},  // a zero comes back as it is
                      RootCase{"830000000000", "820000000000"},  // 4
                      RootCase{"840000000010", "820000000040"},  // 9
                      RootCase{"870000000048", "840000000020"},  // 100
                      RootCase{"7F0000000000", "800000000000"},  // 0.25
                      RootCase{"820000000000", "81FA33F30435"},  // 2: the nearest
                      RootCase{"820000000040", "81C342D7B35D"},  // 3: one above the nearest
                      RootCase{"840000000020", "82D3D6C1624A"},  // 10
                      RootCase{"FFFFFFFFFF7F", "C0FA33F30435"},
                      RootCase{"010000000000", "410000000000"}));

TEST(Real6Root, NegativeArgumentIsAFault) {
  EXPECT_EQ(CheckedSqrt(R("810000000080")).fault, RealFault::NegativeRoot);
  EXPECT_EQ(CheckedSqrt(R("0000000000FF")).fault, RealFault::None);  // a zero, whatever its sign bit
}

TEST(Real6Square, IsTheProductWithItself) {
  for (const char* hex : {"810000080000", "8221A2DA0F49", "C00000000000", "410000000000", "3F1234567890"}) {
    EXPECT_EQ(Hex(CheckedSqr(R(hex)).value), Hex(CheckedMul(R(hex), R(hex)).value)) << hex;
  }
  EXPECT_EQ(CheckedSqr(R("C10000000000")).fault, RealFault::Overflow);
}

TEST(Real6Scaling, MultiplyByTen) {
  EXPECT_EQ(Hex(MultiplyByTen(kOne).value), "840000000020");
  EXPECT_EQ(Hex(MultiplyByTen(R("7DCDCCCCCC4C")).value), "810000000000");  // 0.1 rounds back to 1
  EXPECT_EQ(MultiplyByTen(R("00FFFFFFFFFF")).value, kZero);
  EXPECT_TRUE(MultiplyByTen(R("FCFFFFFFFF4B")).ok);
  EXPECT_FALSE(MultiplyByTen(kLargest).ok);
  EXPECT_FALSE(MultiplyByTen(R("FC0000000050")).ok);
}

TEST(Real6Scaling, TableRows) {
  // Entries 0 to 4 are exact: ten multiplications by ten each reach them.
  Real6 p = kOne;
  for (int i = 0; i <= 4; ++i) {
    EXPECT_EQ(PowersOfTenTable[i], p) << "entry " << i;
    for (int j = 0; j < 4; ++j) p = MultiplyByTen(p).value;
  }
  EXPECT_EQ(Hex(PowersOfTenTable[5]), "C3ACC5EB782D");
  EXPECT_EQ(Hex(PowersOfTenTable[9]), "F8C97BCE9740");
}

TEST(Real6Scaling, PowersAreBuiltFromTheTableByTens) {
  for (int n = 0; n <= 38; ++n) {
    Real6 p = PowersOfTenTable[n / 4];
    for (int i = 0; i < n % 4; ++i) p = MultiplyByTen(p).value;
    EXPECT_EQ(ScaleByPowerOfTen(kOne, n).value, p) << n;
    EXPECT_EQ(ScaleByPowerOfTen(kOne, -n).value, RealDiv(kOne, p)) << -n;
  }
  // Built this way, these three are not the nearest Real6 to the power.
  EXPECT_EQ(Hex(ScaleByPowerOfTen(kOne, 22).value), "CA6E32788607");  // nearest CA6F32788607
  EXPECT_EQ(Hex(ScaleByPowerOfTen(kOne, 30).value), "E405CDC9F249");  // nearest E404CDC9F249
  EXPECT_EQ(Hex(ScaleByPowerOfTen(kOne, 35).value), "F53B960B131A");  // nearest F53A960B131A
}

// Dividing by a power takes its quotient from a multiplication by the
// power's reciprocal: it must give RealDiv's bits for every significand.
// The hardest dividends are those whose exact quotient lies just below an
// integer (ma 2^41 = -1 modulo the divisor's odd part) and those whose
// quotient is exact, found here for each power, beside the binade's ends
// and random ones, at exponents that
// underflow, overflow and do neither, of both signs.
TEST(Real6Scaling, DivisionByAPowerIsRealDivForEverySignificand) {
  __extension__ typedef __int128 Wide;
  auto inverse = [](Wide a, Wide m) {  // a^-1 modulo m, for a and m coprime
    Wide r0 = m, r1 = a % m, t0 = 0, t1 = 1;
    while (r1 != 0) {
      const Wide q = r0 / r1;
      std::swap(r0, r1);
      r1 -= q * r0;
      std::swap(t0, t1);
      t1 -= q * t0;
    }
    return ((t0 % m) + m) % m;
  };
  constexpr std::uint64_t kLow = std::uint64_t{1} << 39, kHigh = std::uint64_t{1} << 40;
  std::uint64_t seed = 88172645463325252u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int n = 0; n <= 38; ++n) {
    const Real6 p = ScaleByPowerOfTen(kOne, n).value;
    const std::uint64_t mb = kLow | p.Fraction();
    std::uint64_t odd = mb;
    while (odd % 2 == 0) odd /= 2;
    std::vector<std::uint64_t> significands = {kLow, kLow + 1, kHigh - 1, kHigh - 2, mb, mb - 1, mb + 1};
    // ma 2^41 = -1 (mod odd), just below an integer, and ma 2^41 = 0, an
    // exact quotient: up to 2000 such ma each in the binade, and neighbours.
    const auto below = static_cast<std::uint64_t>((Wide{odd - 1} * inverse(Wide{1} << 41, odd)) % odd);
    for (const std::uint64_t first : {below, std::uint64_t{0}}) {
      std::uint64_t ma = first + (kLow - first + odd - 1) / odd * odd;
      for (int k = 0; ma < kHigh && k < 2000; ma += odd, ++k)
        for (const std::uint64_t m : {ma - 1, ma, ma + 1})
          if (m >= kLow && m < kHigh) significands.push_back(m);
    }
    for (int i = 0; i < 20000; ++i) significands.push_back(kLow | (next() & (kLow - 1)));
    for (const std::uint64_t ma : significands) {
      for (const unsigned e : {1u, 60u, 129u, 200u, 255u}) {
        const Real6 x{(ma & (kLow - 1)) << 8 | e | (ma & 1) << 47};
        const RealResult want = CheckedDiv(x, p);
        const ScaleResult got = ScaleByPowerOfTen(x, -n);
        ASSERT_EQ(got.ok, want.fault == RealFault::None) << Hex(x) << " / 10^" << n;
        if (got.ok) {
          ASSERT_EQ(Hex(got.value), Hex(want.value)) << Hex(x) << " / 10^" << n;
        }
      }
    }
  }
  EXPECT_EQ(ScaleByPowerOfTen(kZero, -5).value, kZero);
}

// The number reader skips the scaling of a word with no fraction and no
// exponent: 10^0 must give every positive value back unchanged.
TEST(Real6Scaling, TenToTheZeroGivesTheValueItself) {
  std::uint64_t seed = 2463534242u;
  for (unsigned e = 0; e <= 255; ++e)
    for (int i = 0; i < 1000; ++i) {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      const Real6 x{(seed & ((std::uint64_t{1} << 39) - 1)) << 8 | e};
      const ScaleResult r = ScaleByPowerOfTen(x, 0);
      ASSERT_TRUE(r.ok) << Hex(x);
      ASSERT_EQ(Hex(r.value), Hex(e == 0 ? kZero : x));
    }
}

TEST(Real6Scaling, Failures) {
  EXPECT_FALSE(ScaleByPowerOfTen(kOne, 39).ok);
  EXPECT_FALSE(ScaleByPowerOfTen(kOne, -39).ok);
  EXPECT_FALSE(ScaleByPowerOfTen(kZero, 39).ok);
  EXPECT_FALSE(ScaleByPowerOfTen(kTwo, 38).ok);
  EXPECT_TRUE(ScaleByPowerOfTen(kOne, 38).ok);
  const ScaleResult under = ScaleByPowerOfTen(kSmallest, -38);
  EXPECT_TRUE(under.ok);
  EXPECT_EQ(under.value, kZero);
}

// The program's operations end the program at their caller, with a report
// line that names the place: the same call reports the same place every
// time, two calls report two places, and no place is 0000:0000.
std::string StopReport(const std::function<void()>& call, int code) {
  try {
    call();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, code);
    return std::string(end.report.View());
  }
  ADD_FAILURE() << "the call returned";
  return "";
}

TEST(Real6Stop, FaultsEndTheProgramAtTheCall) {
  const Real6 big = kLargest;
  const std::vector<std::pair<std::function<void()>, int>> calls = {
      {[&] { RealAdd(big, big); }, 205},
      {[&] { RealSub(big, RealSub(kZero, big)); }, 205},
      {[&] { RealMul(big, kTwo); }, 205},
      {[&] { RealSqr(big); }, 205},
      {[&] { RealDiv(big, R("7F0000000000")); }, 205},
      {[&] { RealDiv(kZero, kZero); }, 200},
      {[&] { RealDiv(kTwo, kZero); }, 200},
      {[&] { RealSqrt(R("810000000080")); }, 207},
  };
  std::set<std::string> places;
  for (const auto& [call, code] : calls) {
    const std::string report = StopReport(call, code);
    EXPECT_EQ(testing::WhyNotReport(report, code), "");
    EXPECT_EQ(StopReport(call, code), report) << "the same call, another place";
    places.insert(report.substr(21, 9));
  }
  EXPECT_EQ(places.size(), calls.size()) << "two calls reported the same place";
}

// Three decimal digits of the code's low byte, the place in upper-case
// hexadecimal.
TEST(Real6Stop, ReportLineOfAnyCode) {
  EXPECT_EQ(FormatReport(106, {0x97B9, 0x004A}).View(), "Runtime error 106 at 97B9:004A!\r\n");
  EXPECT_EQ(FormatReport(0x1FF, {0xABCD, 0xEF01}).View(), "Runtime error 255 at ABCD:EF01!\r\n");
  EXPECT_EQ(FormatReport(7, {1, 0}).View(), "Runtime error 007 at 0001:0000!\r\n");
}

TEST(Real6Stop, NoFaultNoStop) {
  EXPECT_EQ(RealAdd(kOne, kOne), kTwo);
  EXPECT_EQ(RealDiv(kSmallest, kTwo), kZero);  // underflow is no error
  EXPECT_EQ(RealSqrt(kZero), kZero);
}

}  // namespace
}  // namespace zdoran
