// SPDX-License-Identifier: MIT
// The square root against its rule written out with the public operations:
// start value, Newton passes of RealDiv, RealAdd and a halved exponent byte,
// the stop test on the step formed with RealSub. Both the defining iteration
// and the fast root must give the same bits for every exponent and for
// fractions that cross the corners; the integer root under the fast one is
// checked on its own. (tests/numbers/real6_root_proof_test.cpp holds the
// fast root to the iteration on some 4 x 10^8 operands.)
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "numbers/real6.h"
#include "numbers/real6_integer_root.h"
#include "numbers/real6_root_reference.h"
#include "real6_test_util.h"

namespace zdoran {
namespace {

using testing::Hex;
using testing::R;

Real6 Make(unsigned e, std::uint64_t f) { return {f << 8 | e}; }

// x with its exponent byte replaced.
Real6 WithExponent(Real6 x, unsigned e) { return {(x.bits & ~std::uint64_t{0xFF}) | e}; }

struct Literal {
  Real6 root;
  int passes;
};

// The rule, one public operation at a time.
Literal LiteralRoot(Real6 a) {
  const int g = 128 + ((a.Exponent() - 128) >> 1);
  const int threshold = g - 20;
  Real6 y = WithExponent(a, static_cast<unsigned>(g));
  for (int pass = 1; pass <= 64; ++pass) {
    const RealResult q = CheckedDiv(a, y);
    EXPECT_EQ(q.fault, RealFault::None) << Hex(a);
    const RealResult sum = CheckedAdd(q.value, y);
    EXPECT_EQ(sum.fault, RealFault::None) << Hex(a);
    EXPECT_GE(sum.value.Exponent(), 2) << Hex(a);
    const Real6 next = WithExponent(sum.value, sum.value.Exponent() - 1u);
    const RealResult delta = CheckedSub(next, y);
    y = next;
    if (delta.value.Exponent() < threshold) return {y, pass};
  }
  return {y, 65};
}

void ExpectSameRoot(Real6 a) {
  const Literal want = LiteralRoot(a);
  const RealResult got = CheckedSqrt(a);
  ASSERT_EQ(got.fault, RealFault::None) << Hex(a);
  ASSERT_EQ(Hex(got.value), Hex(want.root)) << "root of " << Hex(a);
  ASSERT_EQ(Hex(CheckedSqrtByIteration(a).value), Hex(want.root)) << "root of " << Hex(a) << " by iteration";
  ASSERT_LE(want.passes, 5) << Hex(a);
}

TEST(Real6RootRule, EveryExponentWithCornerFractions) {
  constexpr std::uint64_t kAll = (std::uint64_t{1} << 39) - 1;
  for (unsigned e = 1; e <= 255; ++e) {
    for (std::uint64_t f : {std::uint64_t{0}, std::uint64_t{1}, kAll, kAll - 1, kAll >> 1, std::uint64_t{1} << 38,
                            (std::uint64_t{1} << 38) - 1, std::uint64_t{0x5555555555} & kAll, std::uint64_t{0x2AAAAAAAAA}}) {
      ExpectSameRoot(Make(e, f));
    }
    for (int bit = 0; bit < 39; ++bit) {
      ExpectSameRoot(Make(e, std::uint64_t{1} << bit));
      ExpectSameRoot(Make(e, kAll ^ (std::uint64_t{1} << bit)));
    }
  }
}

TEST(Real6RootRule, SeededRandomValues) {
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 300000; ++i) {
    const unsigned e = 1 + static_cast<unsigned>(random() % 255);
    ExpectSameRoot(Make(e, random() & ((std::uint64_t{1} << 39) - 1)));
  }
}

// Odd binades where the passes' count changes (the q before the last pass
// then lies near the stop test's bound, the most it can overshoot by): the
// fast root's estimates decide between S and S + 1 there, or leave the
// root to the passes, on every spread of remainders.
TEST(Real6RootRule, OddRootsWhereThePassCountChanges) {
  for (const std::uint64_t top : {0x0945u, 0x6A1Bu, 0x7F80u, 0x7FF0u}) {
    for (std::uint64_t low = 0; low < (std::uint64_t{1} << 24); low += 331) {
      const Real6 a = Make(0x82, top << 24 | low);
      ASSERT_EQ(Hex(CheckedSqrt(a).value), Hex(CheckedSqrtByIteration(a).value)) << "root of " << Hex(a);
    }
  }
}

// Odd roots that the estimates leave to the passes, where pass 4's count
// of its divisor sits at its edge: the root is S, one unit short of S + 1,
// or S + 1 though 2R <= S (the last pass's overshoot carries it).
TEST(Real6RootRule, OddRootsLeftToThePasses) {
  for (const std::uint64_t f : {0x217fbea680u, 0x0d544043e7u, 0x0a46361378u, 0x0ccb545aa8u, 0x11c0e9f29au,
                                0x15fb97bf29u, 0x72427cd1e1u, 0x0bdcfcbaf3u, 0x14801bc7a8u, 0x6a4c0cc4f7u}) {
    for (const unsigned e : {0x82u, 0x20u, 0xE0u}) ExpectSameRoot(Make(e, f));
  }
}

TEST(Real6RootRule, PerfectSquaresAndTheirNeighbours) {
  for (std::uint64_t n = 1; n < 3000; ++n) {
    const std::uint64_t sq = n * n;  // below 2^24, exact
    const int top = 63 - std::countl_zero(sq);
    const std::uint64_t f = (sq << (39 - top)) & ((std::uint64_t{1} << 39) - 1);
    for (std::uint64_t g : {f, f + 1, f - 1}) {
      if (g >> 39) continue;
      ExpectSameRoot(Make(static_cast<unsigned>(129 + top), g));
    }
  }
}

TEST(Real6RootRule, JunkBytesOfAZeroAndTheSignOfANegative) {
  const RealResult zero = CheckedSqrt(R("00FFFFFFFFFF"));
  EXPECT_EQ(Hex(zero.value), "00FFFFFFFFFF");
  EXPECT_EQ(zero.fault, RealFault::None);
  const RealResult negative = CheckedSqrt(R("0100000000FF"));
  EXPECT_EQ(negative.fault, RealFault::NegativeRoot);
  EXPECT_EQ(Hex(negative.value), "000000000000");
}

// floor(sqrt(m 2^(39 + odd))) and its remainder, exactly, at the corners of
// the seed table's parts (where the seed is worst), the ends of the range
// and on seeded random significands.
TEST(IntegerSquareRoot, FloorAndRemainderAreExact) {
  __extension__ typedef unsigned __int128 Wide;
  auto expect_exact = [](std::uint64_t m, int odd) {
    const real6_core::IntegerRoot root = real6_core::IntegerSquareRoot(m, odd);
    const Wide x = Wide{m} << (39 + odd);
    const Wide s = root.s;
    ASSERT_TRUE(root.ok) << std::hex << m << " " << odd;
    ASSERT_LE(s * s, x) << std::hex << m << " " << odd;
    ASSERT_GT((s + 1) * (s + 1), x) << std::hex << m << " " << odd;
    ASSERT_EQ(Wide{root.r}, x - s * s) << std::hex << m << " " << odd;
  };
  constexpr std::uint64_t kLow = std::uint64_t{1} << 39;
  for (int odd = 0; odd < 2; ++odd) {
    for (std::uint64_t part = 0; part <= 512; ++part) {
      const std::uint64_t edge = kLow + (part << 30);
      for (std::uint64_t m : {edge - 1, edge, edge + 1, edge + (std::uint64_t{1} << 29)})
        if (m >= kLow && m < 2 * kLow) expect_exact(m, odd);
    }
    std::mt19937_64 random(99 + static_cast<unsigned>(odd));
    for (int i = 0; i < 1000000; ++i) expect_exact(kLow | (random() & (kLow - 1)), odd);
  }
}


// The integer root's estimate before its last step is floor(sqrt X), one
// below it or one above, over the chord table's corners and random
// significands; one below is common and one above is rare, and the pinned
// significands, estimated off by one either way, are corrected and their
// roots agree with the rule, at either parity.
TEST(IntegerSquareRoot, LastStepTakesTheEstimateOneEitherWay) {
  __extension__ typedef unsigned __int128 Wide;
  auto floor_root = [](std::uint64_t m, int odd) {
    const Wide x = Wide{m} << (39 + odd);
    std::uint64_t lo = 0, hi = std::uint64_t{1} << 41;  // lo^2 <= x < hi^2
    while (hi - lo > 1) {
      const std::uint64_t mid = (lo + hi) / 2;
      (Wide{mid} * mid <= x ? lo : hi) = mid;
    }
    return lo;
  };
  constexpr std::uint64_t kLow = std::uint64_t{1} << 39;
  for (int odd = 0; odd < 2; ++odd) {
    int low_by_one = 0;
    auto check = [&](std::uint64_t m) {
      const std::uint64_t s = floor_root(m, odd);
      const std::uint64_t estimate = real6_core::integer_root_detail::RootEstimate(m, odd);
      ASSERT_TRUE(estimate + 1 >= s && estimate <= s + 1) << std::hex << m << " " << odd;
      low_by_one += estimate + 1 == s;
    };
    for (std::uint64_t part = 0; part < 512; ++part)
      for (std::uint64_t m : {kLow + (part << 30), kLow + (part << 30) + (std::uint64_t{1} << 30) - 1}) check(m);
    std::mt19937_64 random(7 + static_cast<unsigned>(odd));
    for (int i = 0; i < 200000; ++i) check(kLow | (random() & (kLow - 1)));
    EXPECT_GT(low_by_one, 1000) << odd;
  }
  struct Pinned {
    std::uint64_t m;
    int odd;
    int off;  // the estimate less the floor
  };
  for (const Pinned p : {Pinned{0xE27EC1AD7A, 0, -1}, Pinned{0x859FC7D32A, 0, -1}, Pinned{0xF239F5CCC1, 0, 1},
                         Pinned{0xAEC4C4BDFC, 0, 1}, Pinned{0x9F966067DA, 1, -1}, Pinned{0x8769002976, 1, -1},
                         Pinned{0x863E1978BF, 1, 1}, Pinned{0x9F81AC7009, 1, 1}}) {
    const std::uint64_t s = floor_root(p.m, p.odd);
    ASSERT_EQ(real6_core::integer_root_detail::RootEstimate(p.m, p.odd), s + static_cast<std::uint64_t>(p.off))
        << std::hex << p.m;
    const real6_core::IntegerRoot root = real6_core::IntegerSquareRoot(p.m, p.odd);
    EXPECT_TRUE(root.ok) << std::hex << p.m;
    EXPECT_EQ(root.s, s) << std::hex << p.m;
    // The exponent byte 0x81 is an even binade (odd = 0), 0x82 an odd one.
    ExpectSameRoot(Make(0x81u + static_cast<unsigned>(p.odd), p.m & ((std::uint64_t{1} << 39) - 1)));
  }
}

}  // namespace
}  // namespace zdoran
