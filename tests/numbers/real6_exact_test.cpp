// SPDX-License-Identifier: MIT
// The 6-byte real against exact rational arithmetic: on random operands away
// from overflow and underflow, products, quotients and same-sign sums are
// the exact result rounded to nearest with ties away from zero, and roots
// are the nearest value or the next one above it.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "numbers/real6.h"
#include "real6_test_util.h"
#include "support/exact_real.h"

namespace zdoran {
namespace {

using testing::ExactValue;
using testing::Hex;
using real6_core::kSignBit;

constexpr int kRounds = 100000;

Real6 Make(bool negative, int e, std::uint64_t fraction) {
  const std::uint64_t f = fraction & ((std::uint64_t{1} << 39) - 1);
  return {(negative ? kSignBit : 0) | f << 8 | static_cast<std::uint64_t>(e)};
}

// The Real6 nearest to x (not zero, within range), ties away from zero.
Real6 Nearest(const mpq_class& x) { return testing::RoundToReal6(x).value; }

// The neighbours of a positive value.
Real6 Next(Real6 v) {
  return v.Fraction() == (std::uint64_t{1} << 39) - 1 ? Make(false, v.Exponent() + 1, 0)
                                                      : Make(false, v.Exponent(), v.Fraction() + 1);
}
Real6 Previous(Real6 v) {
  return v.Fraction() == 0 ? Make(false, v.Exponent() - 1, (std::uint64_t{1} << 39) - 1)
                           : Make(false, v.Exponent(), v.Fraction() - 1);
}

class Random {
 public:
  explicit Random(unsigned seed) : rng_(seed) {}
  Real6 Value(int emin, int emax) {
    const int e = std::uniform_int_distribution<int>(emin, emax)(rng_);
    std::uint64_t f = rng_() & ((std::uint64_t{1} << 39) - 1);
    switch (rng_() % 8) {  // patterns where rounding is decided: all ones, all zeros, ties
      case 0: f = 0; break;
      case 1: f = (std::uint64_t{1} << 39) - 1; break;
      case 2: f &= ~std::uint64_t{0xFFFF}; break;
      default: break;
    }
    return Make(rng_() & 1, e, f);
  }
  std::uint32_t Below(std::uint32_t n) { return rng_() % n; }

 private:
  std::mt19937_64 rng_;
};

TEST(Real6Exact, StoredConstants) {
  mpq_class pi("314159265358830452896654605865478515625/100000000000000000000000000000000000000");
  pi.canonicalize();
  EXPECT_EQ(ExactValue(kPi), pi);
  EXPECT_EQ(ExactValue(kTwoPi), 2 * ExactValue(kPi));
  EXPECT_EQ(ExactValue(kOneEighty), 180);
  for (int i = 0; i < 10; ++i) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(4 * i));
    EXPECT_EQ(Hex(PowersOfTenTable[i]), Hex(Nearest(power))) << "entry " << i;
  }
}

// op(a, b) on random operands is Nearest(exact(a, b)).
template <class Op, class ExactOp>
void ExpectNearest(unsigned seed, const char* name, Op op, ExactOp exact) {
  Random r(seed);
  for (int i = 0; i < kRounds; ++i) {
    const Real6 a = r.Value(70, 190), b = r.Value(70, 190);
    const RealResult got = op(a, b);
    ASSERT_EQ(got.fault, RealFault::None);
    ASSERT_EQ(Hex(got.value), Hex(Nearest(exact(ExactValue(a), ExactValue(b))))) << Hex(a) << name << Hex(b);
  }
}

TEST(Real6Exact, ProductsAreRoundedToNearest) {
  ExpectNearest(1, " * ", CheckedMul, [](const mpq_class& a, const mpq_class& b) { return mpq_class(a * b); });
}

TEST(Real6Exact, QuotientsAreRoundedToNearest) {
  ExpectNearest(2, " / ", CheckedDiv, [](const mpq_class& a, const mpq_class& b) { return mpq_class(a / b); });
}

TEST(Real6Exact, ProductsCommuteAndSquaresAreProducts) {
  Random r(6);
  for (int i = 0; i < kRounds; ++i) {
    const Real6 a = r.Value(1, 255), b = r.Value(1, 255);
    ASSERT_EQ(Hex(CheckedMul(b, a).value), Hex(CheckedMul(a, b).value));
    ASSERT_EQ(CheckedMul(b, a).fault, CheckedMul(a, b).fault);
    ASSERT_EQ(Hex(CheckedSqr(a).value), Hex(CheckedMul(a, a).value)) << Hex(a);
  }
}

TEST(Real6Exact, SameSignSumsAreRoundedToNearest) {
  Random r(3);
  for (int i = 0; i < kRounds; ++i) {
    const Real6 a = r.Value(100, 160);
    const int e = std::clamp(a.Exponent() + static_cast<int>(r.Below(97)) - 48, 1, 254);
    Real6 b = r.Value(e, e);
    if (b.Negative() != a.Negative()) b = {b.bits ^ kSignBit};
    const RealResult got = CheckedAdd(a, b);
    ASSERT_EQ(got.fault, RealFault::None);
    ASSERT_EQ(Hex(got.value), Hex(Nearest(ExactValue(a) + ExactValue(b)))) << Hex(a) << " + " << Hex(b);
    ASSERT_EQ(Hex(CheckedAdd(b, a).value), Hex(got.value));
  }
}

TEST(Real6Exact, MixedSignSumsAreCommutativeAndWithinAUnit) {
  Random r(4);
  for (int i = 0; i < kRounds; ++i) {
    const Real6 a = r.Value(100, 160);
    const int e = std::clamp(a.Exponent() + static_cast<int>(r.Below(11)) - 5, 1, 254);
    Real6 b = r.Value(e, e);
    if (b.Negative() == a.Negative()) b = {b.bits ^ kSignBit};
    const RealResult got = CheckedAdd(a, b);
    ASSERT_EQ(Hex(CheckedAdd(b, a).value), Hex(got.value)) << Hex(a) << " + " << Hex(b);
    const mpq_class exact = ExactValue(a) + ExactValue(b);
    if (exact == 0) {
      ASSERT_EQ(got.value, kZero);
      continue;
    }
    const Real6 nearest = Nearest(exact);
    const Real6 n = {nearest.bits & ~kSignBit};
    const Real6 g = {got.value.bits & ~kSignBit};
    ASSERT_TRUE(g == n || g == Next(n) || Next(g) == n) << Hex(a) << " + " << Hex(b);
  }
}

TEST(Real6Exact, RootsAreNearestOrNextAbove) {
  Random r(5);
  for (int i = 0; i < kRounds / 2; ++i) {
    Real6 a = r.Value(1, 255);
    a = {a.bits & ~kSignBit};
    const Real6 y = CheckedSqrt(a).value;
    // y is the nearest when a lies between the squares of the midpoints
    // around it; the next above when its predecessor is the nearest.
    auto is_nearest = [&a](Real6 c) {
      const mpq_class lo = (ExactValue(Previous(c)) + ExactValue(c)) / 2;
      const mpq_class hi = (ExactValue(c) + ExactValue(Next(c))) / 2;
      return lo * lo <= ExactValue(a) && ExactValue(a) <= hi * hi;
    };
    ASSERT_TRUE(is_nearest(y) || is_nearest(Previous(y))) << "sqrt " << Hex(a) << " = " << Hex(y);
  }
}

}  // namespace
}  // namespace zdoran
