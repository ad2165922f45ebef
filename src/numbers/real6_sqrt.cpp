// SPDX-License-Identifier: MIT
// The square root. Its definition is Newton's iteration on the format's own
// division and addition (numbers/real6_root_rule.h), so that its result is
// the same bits everywhere. CheckedSqrt reaches those bits from the integer
// square root of the significand, with the iteration's last passes worked
// out in integers, and leaves to the rule itself the few operands (about
// one in two thousand) where a bound that this relies on is not met. The
// only rounding of this way is its last step's, to the root's unit.
#include <cstdint>

#include "numbers/real6.h"
#include "numbers/real6_integer_root.h"
#include "numbers/real6_root_rule.h"

namespace zdoran {

namespace {

using real6_core::Word;

// --- The same bits from the integer square root ---------------------------
//
// Write the root's binade as [2^k, 2^(k+1)) and U = 2^(k-39) for its unit
// in the last place; then a = X U^2 with X = ma 2^(39 + odd), odd being 1
// when a's exponent lies an odd number of binades above 1.0's, so that
// sqrt(a) = sqrt(X) U; let S = floor(sqrt X) and R = X - S^2.
//
// A pass whose y = Y U, whose quotient a / y and whose result all lie in
// that binade rounds a / y to the unit, adds exactly, rounds the sum (in
// units of 2U) with ties away from zero and halves it, which comes to
//   Y' = floor((Y + X / Y) / 2 + 3/4) = floor((2 Y^2 + 3 Y + 2 X) / 4 Y)
//      = S + floor((2 D^2 + 2 R + 3 Y) / 4 Y)  for D = Y - S,
// the second term being the fraction of sqrt X plus 3/4 plus the pass's
// overshoot z = (Y - sqrt X)^2 / 2Y, rounded down; Y' >= S always. Two
// values in the binade differ by exactly |Y' - Y| U, and the stop test's
// threshold is 2^19 U (odd) or 2^18 U (even). Without rounding, the
// relative error of y_k obeys d' = d^2 / 2(1 + d); each rounded pass moves
// it by less than 2^-38, which changes none of the bounds below.

constexpr std::uint64_t kRootHigh = std::uint64_t{1} << 40;
// The odd binade's stop test: a step below 2^19 units ends the passes.
constexpr std::uint64_t kOddStop = std::uint64_t{1} << 19;

// The positive root with significand m (2^39 <= m < 2^40) and exponent byte e.
Word RootWord(std::uint64_t m, int e) {
  return ((m & real6_core::kFractionMask) << 8) | static_cast<Word>(e);
}

// floor(n / d) for n below 2^83, d below 2^42 and a quotient below 2^64.
#if defined(__x86_64__)
std::uint64_t DivideWide(real6_core::Wide n, std::uint64_t d) {
  std::uint64_t q;
  std::uint64_t r;
  asm("divq %[d]" : "=a"(q), "=d"(r)
      : "a"(static_cast<std::uint64_t>(n)), "d"(static_cast<std::uint64_t>(n >> 64)), [d] "r"(d) : "cc");
  return q;
}
#else
std::uint64_t DivideWide(real6_core::Wide n, std::uint64_t d) { return static_cast<std::uint64_t>(n / d); }
#endif

// One pass in the root's binade, from Y alone: 2X = ma 2^41 for odd.
std::uint64_t OddPass(std::uint64_t y, std::uint64_t ma) {
  using real6_core::Wide;
  return DivideWide(Wide{2 * y} * y + 3 * y + (Wide{ma} << 41), 4 * y);
}

// a in [1, 2) times 4^k. y0 / sqrt(a) = sqrt(ma / 2^39) / 2 lies in [0.5,
// 0.71), so d1 is in [0.0606, 0.25], d3 >= 1.50e-6 and d4 <= 4.65e-8: pass
// 4's step (d3 - d4) sqrt(X) > 2^19.6 never stops, pass 5's, below 2^16,
// always does. The root is y5 = S + floor(frac(sqrt X) + 3/4 + z4) with z4 =
// (d4^2 / 2) sqrt(X) < 2^-10: S + 1 when sqrt X >= S + 1/4, that is 2R > S;
// S when sqrt X + 2^-10 < S + 1/4, which 512 R < 255 S ensures; otherwise
// the iteration decides. Pass 5 lies in one binade when y4 <= ma (a / y4 is
// then at least 2^k), which ma - S >= 2^17 ensures (y4 - S < 2^16).
struct Candidate {
  std::uint64_t m;  // the root's significand, where ok
  bool ok;
};

Candidate EvenRoot(std::uint64_t ma, real6_core::IntegerRoot root) {
  // Bitwise, not short-circuit: each part is a coin toss on random operands.
  const bool up = 2 * root.r > root.s;
  const bool decided = up | (512 * root.r < 255 * root.s);
  return {root.s + static_cast<std::uint64_t>(up),
          static_cast<bool>(decided & (ma - root.s >= (std::uint64_t{1} << 17)))};
}

// a in [2, 4) times 4^k. y0 / sqrt(a) lies in [0.71, 1), so d1 < 0.0607,
// d2 < 0.00174 and the iteration stops after one to five passes. y0 = ma U
// and every later y lies in the root's binade while Y < 2^40, with a / y in
// it too (Y >= ma, X / Y <= 2^40); so every pass is the one above. Passes 1
// to 3 go from Y alone (y1 in closed form, then one division each); their
// overshoots are below 2^30.6, 2^21.2 and then z3 < 1.8 and z4 < 2^-37, so
// pass 4 adds at most 3 units to S, and pass 5 is S + 1 when 2R > S, or S
// when 2R is below S - S / 2^30 (z4 then cannot reach the next unit).
[[gnu::noinline]] Candidate OddRootByPasses(std::uint64_t ma, real6_core::IntegerRoot root) {
  const std::uint64_t s = root.s;
  const std::uint64_t y1 = ((std::uint64_t{1} << 40) + ma + 1) >> 1;
  const std::uint64_t y2 = OddPass(y1, ma);
  const std::uint64_t y3 = OddPass(y2, ma);
  // Pass 4 counts the multiples of 4 y4 in its numerator, D = y3 - S >= 0.
  const std::uint64_t d3 = y3 - s;
  const std::uint64_t n3 = 2 * d3 * d3 + 2 * root.r + 3 * y3;
  const std::uint64_t w3 = 4 * y3;
  const std::uint64_t y4 = s + static_cast<std::uint64_t>(n3 >= w3) + static_cast<std::uint64_t>(n3 >= 2 * w3) +
                           static_cast<std::uint64_t>(n3 >= 3 * w3);
  const bool up = 2 * root.r > s;
  const std::uint64_t y5 = s + static_cast<std::uint64_t>(up);
  auto near = [](std::uint64_t p, std::uint64_t q) { return (p > q ? p - q : q - p) < kOddStop; };
  // The first pass whose step is small gives the root; each must lie in the
  // binade, and pass 4's count must have been complete.
  const bool in1 = y1 < kRootHigh, in2 = in1 && y2 < kRootHigh, in3 = in2 && y3 < kRootHigh;
  const bool in4 = in3 && d3 < (std::uint64_t{1} << 22) && n3 < 4 * w3 && y4 < kRootHigh;
  const bool in5 = in4 && (up || 2 * root.r < s - (s >> 30)) && y5 < kRootHigh;
  // Chosen from the last back, with selects rather than branches: where the
  // iteration stops is a coin toss from operand to operand.
  Candidate c{y5, in5 && near(y5, y4)};
  c = near(y4, y3) ? Candidate{y4, in4} : c;
  c = near(y3, y2) ? Candidate{y3, in3} : c;
  c = near(y2, y1) ? Candidate{y2, in2} : c;
  return near(y1, ma) ? Candidate{y1, in1} : c;
}

// The same root without the divisions. Write q_k = y_k - S (q_1 = D1 = y1 -
// S exactly, q_k >= 0): by the identity 2Y^2 + 3Y + 2X = 4SY + 2D^2 + 2R + 3Y,
//   q_(k+1) = floor((2 q_k^2 + 2R + 3 y_k) / 4 y_k),
// which lies between q_k^2 / 2 y_k - 1 and q_k^2 / 2S + 2 (R <= 2S <= 2 y_k).
// The passes stop at k + 1 for the first k whose step q_k - q_(k+1) is below
// 2^19; then q_k <= 2^19 + 2, and the root is S + q_(k+1) with
//   q_(k+1) = 1 exactly when 2 q_k^2 + 2R >= S + q_k
// (2 q_k^2 + 2R < 5 y_k keeps it below 2). So the root is S + 1 when 2R > S
// whatever q_k is, and S when 2R < S - 2 q_k^2. With D1 >= 2^21 no pass
// before the second stops, and every y lies well inside the binade.
//
// q_2 and q_3 are estimated from D1 with the integer root's r1 (2^87 / S
// within 2^-21.4): q_2 as D1^2 / 2S times 1 - d + d^2 for 1 / (1 + d), d =
// D1 / S < 0.0607 (off by d^3 < 2^-12), q_3 as q_2^2 / 2S times 1 - q_2 / S.
// Each estimate is within 4 units and 2^-10 of q_k (2^-12.1, 2^-11.1 and 3
// units seen on random operands); the margins taken, 8 units and 2^-8, are
// more than twice that. q_4 needs none: D1 < 2^35.5 keeps q_2 below 2^30.5,
// q_3 below 2^20.4 and q_4 at most 3. The first k whose q_k may be at most
// 2^19 + 2 bounds the q_k that the passes stop after (none before it can be
// that q_k, and the q_k fall from there); where 2R <= S and the bound does
// not settle the root (1.8 % of random odd operands, with those of D1 <
// 2^21), the passes are worked out.
Candidate OddRoot(std::uint64_t ma, real6_core::IntegerRoot root) {
  const std::uint64_t s = root.s;
  const std::uint64_t d1 = (((std::uint64_t{1} << 40) + ma + 1) >> 1) - s;  // below 2^35.5
  if (d1 < (std::uint64_t{1} << 21)) [[unlikely]]
    return OddRootByPasses(ma, root);
  // Three roots in four: the estimates are not needed, and the branch,
  // though it goes either way, costs less than working them out.
  if (2 * root.r > s) return {s + 1, true};
  const std::uint64_t r15 = root.reciprocal >> 32;                            // 2^55 / S
  const std::uint64_t r31 = root.reciprocal >> 16;                            // 2^71 / S
  const std::uint64_t d = ((d1 >> 5) * r31) >> 34;                            // d1 / S, in 2^-32
  const std::uint64_t shrink = ((std::uint64_t{1} << 32) - d + ((d * d) >> 32)) >> 1;  // 2^31 / (1 + d)
  const std::uint64_t q2 = ((static_cast<std::uint64_t>((real6_core::Wide{d1} * d1) >> 25) * r15 >> 31) * shrink) >> 31;
  const std::uint64_t shrink2 = ((std::uint64_t{1} << 32) - ((q2 * r31) >> 39)) >> 1;  // 2^31 / (1 + q2 / S)
  const std::uint64_t q3 = (((((q2 * q2) >> 16) * r15) >> 40) * shrink2) >> 31;
  // Whether q_k may be at most 2^19 + 2, and the most it can be.
  auto may_stop = [](std::uint64_t q) {
    return static_cast<std::int64_t>(q - (q >> 8) - 8) < static_cast<std::int64_t>(kOddStop + 3);
  };
  auto most = [](std::uint64_t q) { return q + (q >> 8) + 8; };
  std::uint64_t bound = may_stop(q2) ? most(q2) : may_stop(q3) ? most(q3) : 8;
  bound = bound < kOddStop + 2 ? bound : kOddStop + 2;
  if (2 * root.r + 2 * bound * bound < s) return {s, true};
  return OddRootByPasses(ma, root);
}

// The positive root's word, and whether the fast way holds for it; any
// word may come in, and a zero or a negative one is never ok. Inlined into
// CheckedSqrt, so that the result stays in registers.
struct FastRoot {
  Word word;
  bool ok;
};

ZDORAN_REAL6_INLINE FastRoot FastRootOf(Word a) {
  using namespace real6_core;
  const int ea = ExponentOf(a);
  const std::uint64_t ma = SignificandOf(a);
  const int odd = ~ea & 1;
  const IntegerRoot root = IntegerSquareRoot(ma, odd);
  // A branch on the parity: working out both and picking one costs more
  // than the branch's mispredictions on random operands.
  Candidate c;
  if (odd)
    c = OddRoot(ma, root);
  else
    c = EvenRoot(ma, root);
  const bool ok = c.ok & root.ok & (ea != 0) & ((a & kSignBit) == 0);
  // The root's exponent byte: 129 + k.
  return {RootWord(c.m, 129 + ((ea - 129) >> 1)), ok};
}

// The operands the fast way leaves to the rule, zero and the negative ones
// among them: out of line, so that the fast way's code stays compact.
[[gnu::cold, gnu::noinline]] RealResult SqrtByRuleApart(Real6 x) { return real6_root::SqrtByRule(x); }

}  // namespace

RealResult CheckedSqrt(Real6 x) {
  using namespace real6_core;
  const FastRoot fast = FastRootOf(ToWord(x));
  if (fast.ok) [[likely]] return {FromWord(fast.word), RealFault::None};
  return SqrtByRuleApart(x);
}

Real6 RealSqrt(Real6 a, ErrorSite site) { return ValueOrStop(CheckedSqrt(a), site); }

}  // namespace zdoran
