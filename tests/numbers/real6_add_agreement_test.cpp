// SPDX-License-Identifier: MIT
// The addition against the first written one (real6_add_reference.h), bit
// for bit and fault for fault: seeded random bit patterns over every
// exponent, pairs chosen near each other, near cancellation and near the
// ends of the range, and tables of the edges. Three ways of running the
// addition are compared: the one the program runs (on x86-64 a block of
// machine instructions with a portable fallback for the rare cases), the
// portable one alone (what the browser build and the compile-time powers of
// ten use), and the portable one evaluated at compile time.
//
// Built twice: real6_add_agreement_test (unit label: a fixed seed, some
// 10^7 pairs) and real6_add_proof_test (proof label: a new seed each run,
// printed, unless ZDORAN_ADD_SEED gives one, and some 10^9 pairs).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numbers/real6.h"
#include "real6_add_reference.h"
#include "real6_test_util.h"

namespace zdoran {
namespace {

using real6_core::Word;
using testing::Hex;
using testing::ReferenceAdd;

constexpr Word kFractionMask = (Word{1} << 39) - 1;
constexpr Word kSign = Word{1} << 47;

constexpr Real6 Make(bool negative, unsigned e, Word f) {
  return {(negative ? kSign : 0) | (f & kFractionMask) << 8 | (e & 0xFF)};
}

bool Same(RealResult x, RealResult y) { return x.value == y.value && x.fault == y.fault; }

RealResult Portable(Real6 a, Real6 b) {
  const real6_core::WordResult r = real6_core::AddWordPortable(a.bits, b.bits);
  return {Real6{r.value}, r.fault};
}

// How many pairs of a batch differ, and the first of them.
struct Mismatches {
  std::uint64_t count = 0;
  Real6 a{}, b{};
};

void Compare(Real6 a, Real6 b, Mismatches& m) {
  const RealResult expected = ReferenceAdd(a, b);
  if ((!Same(CheckedAdd(a, b), expected) || !Same(Portable(a, b), expected)) && m.count++ == 0) {
    m.a = a;
    m.b = b;
  }
}

std::string Show(RealResult r) {
  return Hex(r.value) + (r.fault == RealFault::Overflow ? " (overflow)" : r.fault == RealFault::None ? "" : " (fault)");
}

void ExpectNone(const Mismatches& m, const std::string& what) {
  if (m.count == 0) return;
  ADD_FAILURE() << m.count << " sums differ from the reference in " << what << "; first: " << Hex(m.a) << " + "
                << Hex(m.b) << " gives " << Show(CheckedAdd(m.a, m.b)) << ", portably " << Show(Portable(m.a, m.b))
                << ", the reference " << Show(ReferenceAdd(m.a, m.b));
}

// --- Random operands --------------------------------------------------------

#ifdef ZDORAN_ADD_PROOF
constexpr int kShards = 8;
constexpr std::uint64_t kPairsPerShard = std::uint64_t{1} << 25;
std::uint64_t RunSeed() {
  static const std::uint64_t seed = [] {
    if (const char* text = std::getenv("ZDORAN_ADD_SEED")) return static_cast<std::uint64_t>(std::strtoull(text, nullptr, 0));
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }();
  return seed;
}
#else
constexpr int kShards = 2;
constexpr std::uint64_t kPairsPerShard = std::uint64_t{1} << 21;
std::uint64_t RunSeed() { return 0x5EED'ADD0; }
#endif

// The kinds of pairs; each draws both operands from one 64-bit random word
// stream.
enum class Kind {
  // Any two bit patterns: every exponent byte alike, zeros (with whatever
  // fraction bytes) one time in 256, most pairs far apart (d >= 41).
  kAnyBits,
  // b's exponent within 45 of a's, so every alignment from 0 to 45 comes up,
  // with either sign.
  kNear,
  // b is -a or a with a few of its low fraction bits changed, one binade
  // apart at most: long cancellations, zero differences, results that
  // reach the lowest exponents.
  kCancelling,
  // Exponents within 45 of the ends of the range: overflow after the sum
  // or after rounding, differences that fall below exponent 1.
  kEnds,
};

const char* Name(Kind k) {
  switch (k) {
    case Kind::kAnyBits: return "AnyBits";
    case Kind::kNear: return "Near";
    case Kind::kCancelling: return "Cancelling";
    case Kind::kEnds: return "Ends";
  }
  return "";
}

unsigned Clamp(int e) { return static_cast<unsigned>(e < 0 ? 0 : e > 255 ? 255 : e); }

void Draw(Kind kind, std::mt19937_64& random, Real6& a, Real6& b) {
  const Word r = random();
  const Word s = random();
  switch (kind) {
    case Kind::kAnyBits:
      a = {r & 0xFFFF'FFFF'FFFF};
      b = {s & 0xFFFF'FFFF'FFFF};
      return;
    case Kind::kNear: {
      const int ea = 1 + static_cast<int>((r >> 48) % 255);
      const int delta = static_cast<int>((s >> 48) % 91) - 45;
      a = Make((r >> 60 & 1) != 0, static_cast<unsigned>(ea), r);
      b = Make((s >> 60 & 1) != 0, Clamp(ea + delta), s);
      return;
    }
    case Kind::kCancelling: {
      const int ea = 1 + static_cast<int>((r >> 48) % 255);
      const int low_bits = static_cast<int>((s >> 48) % 41);  // 0 to 40
      const Word changed = low_bits == 0 ? 0 : s & ((Word{1} << low_bits) - 1);
      const int eb = ea + static_cast<int>((s >> 56) % 3) - 1;
      a = Make((r >> 60 & 1) != 0, static_cast<unsigned>(ea), r);
      b = Make((s >> 62 & 1) != 0, Clamp(eb), (r & kFractionMask) ^ changed);
      return;
    }
    case Kind::kEnds: {
      const bool high = (r >> 63) != 0;
      const int ea = high ? 255 - static_cast<int>((r >> 48) % 46) : 1 + static_cast<int>((r >> 48) % 46);
      const int eb = high ? 255 - static_cast<int>((s >> 48) % 46) : 1 + static_cast<int>((s >> 48) % 46);
      // Fractions near all ones or near zero as often as plain ones.
      const Word fa = (s >> 61 & 1) != 0 ? kFractionMask ^ (r & 0xFF) : r;
      a = Make((r >> 60 & 1) != 0, static_cast<unsigned>(ea), fa);
      b = Make((s >> 60 & 1) != 0, static_cast<unsigned>(eb), s);
      return;
    }
  }
}

class RandomSums : public ::testing::TestWithParam<std::tuple<Kind, int>> {};

TEST_P(RandomSums, AgreeWithTheReference) {
  const auto [kind, shard] = GetParam();
  const std::uint64_t seed = RunSeed() + static_cast<std::uint64_t>(shard) * 16 + static_cast<std::uint64_t>(kind);
  std::mt19937_64 random(seed);
  Mismatches m;
  for (std::uint64_t i = 0; i < kPairsPerShard; ++i) {
    Real6 a{}, b{};
    Draw(kind, random, a, b);
    Compare(a, b, m);
  }
  ExpectNone(m, std::string(Name(kind)) + " shard " + std::to_string(shard) + " of seed " + std::to_string(RunSeed()));
}
INSTANTIATE_TEST_SUITE_P(
    Shards, RandomSums,
    ::testing::Combine(::testing::Values(Kind::kAnyBits, Kind::kNear, Kind::kCancelling, Kind::kEnds),
                       ::testing::Range(0, kShards)),
    [](const auto& info) {
      return std::string(Name(std::get<0>(info.param))) + "_" + std::to_string(std::get<1>(info.param));
    });

#ifndef ZDORAN_ADD_PROOF

// --- Tables of the edges ----------------------------------------------------

// Fractions at the ends and a few plain ones.
constexpr Word kFractions[] = {0, 1, 0x7F, 0x80, kFractionMask, kFractionMask - 1, Word{1} << 38,
                               (Word{1} << 38) - 1, 0x2A'5A5A'5A5A, 0x55'5555'5555};

// Every alignment d from 0 to 45, either operand the larger, every sign
// combination, the fractions above on both sides, at three exponents: the
// middle, next to the top (sums that overflow) and next to the bottom
// (differences that fall below exponent 1).
TEST(SumEdges, EveryAlignmentSignAndOrder) {
  Mismatches m;
  for (const unsigned base : {0x81u, 0xFFu, 0x2Du})
    for (int d = 0; d <= 45; ++d)
      for (const Word fa : kFractions)
        for (const Word fb : kFractions)
          for (int signs = 0; signs < 4; ++signs) {
            const int high = static_cast<int>(base);
            const int low = high - d;
            if (low < 1) continue;
            const Real6 x = Make((signs & 1) != 0, static_cast<unsigned>(high), fa);
            const Real6 y = Make((signs & 2) != 0, static_cast<unsigned>(low), fb);
            Compare(x, y, m);
            Compare(y, x, m);
          }
  ExpectNone(m, "the table of alignments");
}

// x + (-x) is six zero bytes, whichever comes first; x - x as well; and
// equal magnitudes of the same sign double.
TEST(SumEdges, EqualMagnitudes) {
  Mismatches m;
  for (const unsigned e : {1u, 2u, 0x81u, 0xFEu, 0xFFu})
    for (const Word f : kFractions) {
      const Real6 x = Make(false, e, f);
      const Real6 minus_x = Make(true, e, f);
      EXPECT_EQ(CheckedAdd(x, minus_x).value, kZero) << Hex(x);
      EXPECT_EQ(CheckedAdd(minus_x, x).value, kZero) << Hex(x);
      EXPECT_EQ(CheckedSub(x, x).value, kZero) << Hex(x);
      Compare(x, x, m);
      Compare(minus_x, minus_x, m);
    }
  ExpectNone(m, "equal magnitudes");
}

// Sums at exponent 255 that reach 2^48, or round up to it, overflow; those
// just below stay.
TEST(SumEdges, CarriesAtTheTopExponent) {
  const Real6 largest = Make(false, 0xFF, kFractionMask);
  struct Case {
    Real6 a, b;
    RealFault fault;
  };
  const Case cases[] = {
      {largest, largest, RealFault::Overflow},
      {Make(false, 0xFF, 0), Make(false, 0xFF, 0), RealFault::Overflow},
      // Half a unit of the largest rounds it up to 2^128.
      {largest, Make(false, 0xFF - 40, 0), RealFault::Overflow},
      // Less than half a unit leaves it as it is.
      {largest, Make(false, 0xFF - 41, kFractionMask), RealFault::None},
      {Make(true, 0xFF, kFractionMask), Make(true, 0xFF - 40, 0), RealFault::Overflow},
      // Exponent 254 carried into 255 is still in range.
      {Make(false, 0xFE, kFractionMask), Make(false, 0xFE - 40, 0), RealFault::None},
      {Make(false, 0xFE, kFractionMask), Make(false, 0xFE, kFractionMask), RealFault::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckedAdd(c.a, c.b).fault, c.fault) << Hex(c.a) << " + " << Hex(c.b);
    EXPECT_EQ(CheckedAdd(c.b, c.a).fault, c.fault) << Hex(c.b) << " + " << Hex(c.a);
    EXPECT_TRUE(Same(CheckedAdd(c.a, c.b), ReferenceAdd(c.a, c.b))) << Hex(c.a) << " + " << Hex(c.b);
    if (c.fault == RealFault::Overflow) {
      EXPECT_EQ(CheckedAdd(c.a, c.b).value, kZero);
    }
  }
  // 2^127 + 2^127, both ways round.
  const Real6 top = Make(false, 0xFF, 0);
  EXPECT_EQ(CheckedAdd(top, top).fault, RealFault::Overflow);
}

// Where only the fault is looked at, the sum is still made: a compiler
// may drop a block of machine instructions whose results go unused, and
// with it the jump to the rare cases that report the overflow.
TEST(SumEdges, OverflowReportedWhenOnlyTheFaultIsUsed) {
  // Read back through a volatile, so that the compiler knows nothing of the
  // operand.
  volatile Word bits = Make(false, 0xFF, kFractionMask).bits;
  const Real6 x{bits};
  const RealFault fault = CheckedAdd(x, x).fault;
  EXPECT_EQ(static_cast<int>(fault), static_cast<int>(RealFault::Overflow));
}

// Differences whose normalisation takes the exponent to 0 or below give six
// zero bytes and no fault; those that stop at exponent 1 stay.
TEST(SumEdges, DifferencesBelowTheLowestExponent) {
  struct Case {
    Real6 a, b;
    Real6 expected;
  };
  const Case cases[] = {
      // 2^-127 - 2^-128 (1 + 2^-39): 2^-128 (1 - 2^-38) falls below 2^-128.
      {Make(false, 2, 0), Make(true, 1, 1), kZero},
      // 2^-127 - 2^-128 is 2^-128, the smallest value, exactly.
      {Make(false, 2, 0), Make(true, 1, 0), Make(false, 1, 0)},
      // Two neighbours at exponent 1 differ by 2^-167: far below.
      {Make(false, 1, 5), Make(true, 1, 4), kZero},
      {Make(true, 1, 4), Make(false, 1, 5), kZero},
      // Neighbours at exponent 40 differ by 2^-128 exactly: exponent 1.
      {Make(false, 40, 1), Make(true, 40, 0), Make(false, 1, 0)},
      // At exponent 39 by 2^-129: exponent 0, zero.
      {Make(false, 39, 1), Make(true, 39, 0), kZero},
  };
  for (const Case& c : cases) {
    const RealResult r = CheckedAdd(c.a, c.b);
    EXPECT_EQ(r.value, c.expected) << Hex(c.a) << " + " << Hex(c.b);
    EXPECT_EQ(r.fault, RealFault::None) << Hex(c.a) << " + " << Hex(c.b);
    EXPECT_TRUE(Same(r, ReferenceAdd(c.a, c.b))) << Hex(c.a) << " + " << Hex(c.b);
  }
}

// A zero operand is any pattern with exponent byte 0: x + 0 is x with all
// its bytes, 0 + x is x, and of two zeros the first comes back as it is.
TEST(SumEdges, ZeroOperandsWithGarbageFractionBytes) {
  const Real6 zeros[] = {kZero, {0xFFFF'FFFF'FF00}, {0x8000'0000'0000}, {0x2A5A'5A5A'5A00}};
  const Real6 others[] = {Make(false, 0x81, 0), Make(true, 0x81, kFractionMask), Make(false, 1, 1),
                          Make(true, 0xFF, 0x1234), Make(false, 0x29, 0x55)};
  for (const Real6 z : zeros) {
    for (const Real6 x : others) {
      EXPECT_EQ(CheckedAdd(x, z).value, x) << Hex(x) << " + " << Hex(z);
      EXPECT_EQ(CheckedAdd(z, x).value, x) << Hex(z) << " + " << Hex(x);
      EXPECT_EQ(CheckedSub(x, z).value, x) << Hex(x) << " - " << Hex(z);
      EXPECT_EQ(CheckedSub(z, x).value, Real6{x.bits ^ kSign}) << Hex(z) << " - " << Hex(x);
    }
    for (const Real6 other_zero : zeros) EXPECT_EQ(CheckedAdd(z, other_zero).value, z) << Hex(z) << " + " << Hex(other_zero);
  }
}

// At d = 41 with different signs, shifting and subtracting would take L
// below its binade when L's fraction is zero; the result is L all the same.
// At d = 40 it is not.
TEST(SumEdges, FortyOneBinadesApartIsTheLargerOperand) {
  const Real6 l = Make(false, 0x81, 0);
  const Real6 s41 = Make(true, 0x81 - 41, kFractionMask);
  EXPECT_EQ(CheckedAdd(l, s41).value, l);
  EXPECT_EQ(CheckedAdd(s41, l).value, l);
  EXPECT_EQ(CheckedSub(l, Real6{s41.bits ^ kSign}).value, l);
  const Real6 s40 = Make(true, 0x81 - 40, kFractionMask);
  EXPECT_EQ(CheckedAdd(l, s40).value, Make(false, 0x80, kFractionMask - 1));
}

// --- Compile time -----------------------------------------------------------

// Pairs from the tables above, added at compile time (the portable code
// under constant evaluation) and at run time.
struct Pair {
  Real6 a, b;
};
constexpr std::array<Pair, 12> kConstantPairs{{
    {Make(false, 0x81, 0), Make(false, 0x81 - 40, 0)},
    {Make(false, 0x81, 0), Make(true, 0x81 - 41, kFractionMask)},
    {Make(false, 0x81, 0), Make(true, 0x81 - 40, kFractionMask)},
    {Make(false, 0xFF, kFractionMask), Make(false, 0xFF, kFractionMask)},
    {Make(false, 0xFE, kFractionMask), Make(false, 0xFE - 40, 0)},
    {Make(false, 2, 0), Make(true, 1, 1)},
    {Make(false, 40, 1), Make(true, 40, 0)},
    {Make(true, 0x90, 0x123456789), Make(false, 0x90, 0x123456788)},
    {Make(true, 0x90, 0x123456789), Make(false, 0x8F, 0x7FFFFFFFFF)},
    {Make(false, 0x81, 0x2A5A5A5A5A), Make(true, 0x84, 0x55555)},
    {Real6{0xFFFF'FFFF'FF00}, Make(false, 0x81, 0)},
    {Make(false, 0x81, 0), Real6{0x8000'0000'0000}},
}};

constexpr std::array<real6_core::WordResult, kConstantPairs.size()> AddAllAtCompileTime() {
  std::array<real6_core::WordResult, kConstantPairs.size()> out{};
  for (std::size_t i = 0; i < kConstantPairs.size(); ++i)
    out[i] = real6_core::AddWord(kConstantPairs[i].a.bits, kConstantPairs[i].b.bits);
  return out;
}

TEST(SumEdges, CompileTimeAgreesWithRunTime) {
  constexpr auto at_compile_time = AddAllAtCompileTime();
  for (std::size_t i = 0; i < kConstantPairs.size(); ++i) {
    const Pair p = kConstantPairs[i];
    const RealResult expected = ReferenceAdd(p.a, p.b);
    EXPECT_EQ(at_compile_time[i].value, expected.value.bits) << Hex(p.a) << " + " << Hex(p.b);
    EXPECT_EQ(at_compile_time[i].fault, expected.fault) << Hex(p.a) << " + " << Hex(p.b);
    EXPECT_TRUE(Same(CheckedAdd(p.a, p.b), expected)) << Hex(p.a) << " + " << Hex(p.b);
  }
}

#endif  // ZDORAN_ADD_PROOF

}  // namespace
}  // namespace zdoran
