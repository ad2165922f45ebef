// SPDX-License-Identifier: MIT
// The square root's defining rule, written with the format's own operations
// and nothing else, so that it rounds where they round: Newton's iteration
// y' = (a / y + y) / 2 from a start with a's fraction and half its
// exponent, until a step is small. CheckedSqrt reaches the same bits by a
// faster way and falls back on this rule where that way's bounds do not
// hold; the tests hold the fast way to it (numbers/real6_root_reference.h).
#pragma once

#include <cstdint>

#include "numbers/real6.h"

namespace zdoran::real6_root {

// The iteration settles in two to five passes; the bound only guards
// against a pattern that would never settle.
inline constexpr int kMaxPasses = 64;

struct RuleRoot {
  Real6 root;
  int passes;
};

// A Real6 with the exponent byte replaced; the sign and fraction stay.
constexpr Real6 WithExponent(Real6 x, int e) {
  return {(x.bits & ~std::uint64_t{0xFF}) | static_cast<std::uint8_t>(e)};
}

// The root of a positive a:
// - y starts as a with its exponent byte replaced by g = 128 + (e - 128) / 2,
//   the halving rounding down, and the threshold is g - 20;
// - each pass forms y' = a / y + y with the division and the addition, and
//   halves it by taking one off its exponent byte; the step y' - y is formed
//   with the subtraction, and y becomes y';
// - a step whose exponent byte is below the threshold (a zero step among
//   them) ends the iteration.
// No pass can overflow or give zero, so no fault is looked at.
inline RuleRoot RootByRule(Real6 a) {
  const int g = 128 + ((a.Exponent() - 128) >> 1);
  const int threshold = g - 20;
  Real6 y = WithExponent(a, g);
  int pass = 1;
  for (; pass <= kMaxPasses; ++pass) {
    const Real6 sum = CheckedAdd(CheckedDiv(a, y).value, y).value;
    const Real6 next = WithExponent(sum, sum.Exponent() - 1);
    const Real6 step = CheckedSub(next, y).value;
    y = next;
    if (step.Exponent() < threshold) break;
  }
  return {y, pass};
}

// The square root by the rule: zero gives itself, a negative operand the
// fault, a positive one RootByRule.
inline RealResult SqrtByRule(Real6 a) {
  if (a.IsZero()) return {a, RealFault::None};
  if (a.Negative()) return {kZero, RealFault::NegativeRoot};
  return {RootByRule(a).root, RealFault::None};
}

}  // namespace zdoran::real6_root
