// The square root, by Newton's iteration on the format's own division and
// addition, so that its result is the same bits everywhere.
#include "numbers/real6.h"

namespace zdoran {

namespace {
// The iteration settles in two to five passes; the bound only guards
// against a pattern that would never settle.
constexpr int kMaxPasses = 64;
}  // namespace

RealResult CheckedSqrt(Real6 a) {
  using namespace real6_core;
  if (a.IsZero()) return {a, RealFault::None};
  if (a.Negative()) return {kZero, RealFault::NegativeRoot};
  // Start from a with its exponent halved (rounding down); stop once a step
  // is below about 2^-20 of the root.
  const int g = 128 + ((a.Exponent() - 128) >> 1);
  const int threshold = g - 20;
  Real6 y = WithExponent(a, static_cast<std::uint8_t>(g));
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const Real6 sum = AddCore(DivCore(a, y).value, y).value;
    const Real6 next = WithExponent(sum, static_cast<std::uint8_t>(sum.Exponent() - 1));
    const Real6 delta = AddCore(next, FlipSign(y)).value;
    y = next;
    if (delta.Exponent() < threshold) break;
  }
  return {y, RealFault::None};
}

Real6 RealSqrt(Real6 a, ErrorSite site) { return ValueOrStop(CheckedSqrt(a), site); }

}  // namespace zdoran
