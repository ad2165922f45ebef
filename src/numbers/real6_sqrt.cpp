// The square root, by Newton's iteration on the format's own division and
// addition, so that its result is the same bits everywhere.
#include <bit>
#include <cstdint>

#include "numbers/real6.h"

namespace zdoran {

namespace {

using real6_core::Word;

// The iteration settles in two to five passes; the bound only guards
// against a pattern that would never settle.
constexpr int kMaxPasses = 64;

// The root being formed: y, and a ÷ y, as RealDiv rounds it, unpacked.
struct Step {
  Word y;        // positive
  int quotient_e;
  Word quotient_w;  // working significand, guard bits zero
};

// The quotient a ÷ y of RealDiv, with a and y positive, as an exponent and
// a working significand. Q = floor(ma * 2^41 / my) lies in [2^40, 2^42 - 4]
// and never makes the rounding carry: bit 41 set, the fraction is
// (Q + 2) >> 2; clear, the quotient is shifted left once and its fraction is
// (Q + 1) >> 1.
// my is y's significand, ey its exponent.
[[gnu::always_inline]] inline Step WithQuotient(Word y, std::uint64_t my, int ey, int ea, std::uint64_t ma) {
  using namespace real6_core;
  const std::uint64_t q = Quotient42(ma, my);
  const unsigned high = static_cast<unsigned>(q >> 41);
  const std::uint64_t m = (q + 1 + high) >> (1 + high);
  return {y, ea - ey + 128 + static_cast<int>(high), m << 8};
}

// One pass: y' = (a ÷ y + y) halved, as RealAdd adds two positive values
// and then one off the exponent byte. Every value of the passes is
// positive and within a factor of four of the root, so no step faults or
// gives zero, the two exponents differ by far less than 41 and the sum's
// exponent is at least 2.
struct Halving {
  Word y;
  std::uint64_t significand;  // of y, ready for the next division
  int exponent;
};

[[gnu::always_inline]] inline Halving Halved(const Step& s) {
  using namespace real6_core;
  // Which of the two has the larger exponent is a coin toss from pass to
  // pass: masks, not branches. On equal exponents either order adds alike.
  const int ey = ExponentOf(s.y);
  const int t = ey - s.quotient_e;
  const int t_sign = t >> 31;                                  // -1 if y is smaller
  const int d = (t ^ t_sign) - t_sign;
  const Word y_smaller = static_cast<Word>(static_cast<std::int64_t>(t_sign));  // all ones or 0
  const Word wy = WorkingOf(s.y);
  const Word swap = (wy ^ s.quotient_w) & y_smaller;
  const int el = ey - (t & t_sign);                            // the larger exponent
  Word w = (wy ^ swap) + ((s.quotient_w ^ swap) >> d);
  const unsigned carry = static_cast<unsigned>(w >> 48);
  w = (w >> carry) + 0x80;
  // A rounding carry leaves 2^48 plus less than 2^7: shifted down once
  // more, the significand 2^39.
  const unsigned round_carry = static_cast<unsigned>(w >> 48);
  const int e = el + static_cast<int>(carry + round_carry) - 1;
  return {(w & kFractionBits) | static_cast<Word>(e), w >> (8 + round_carry), e};
}

// Whether the step y' - y, as RealSub forms it, has an exponent byte below
// the threshold (at least 43): a zero step, or one whose exponent is low.
// y' and y are positive and their exponents differ by at most 2. As in
// Halved, masks rather than branches: a zero step is common and random.
[[gnu::always_inline]] inline bool Stops(Word next, Word y, int threshold) {
  using namespace real6_core;
  const int en = ExponentOf(next);
  const int t = ExponentOf(y) - en;
  const int t_sign = t >> 31;
  const int d = (t ^ t_sign) - t_sign;
  const Word y_smaller = static_cast<Word>(static_cast<std::int64_t>(t_sign));
  const Word wy = WorkingOf(y);
  const Word wn = WorkingOf(next);
  const Word swap = (wy ^ wn) & y_smaller;
  const int el = ExponentOf(y) - (t & t_sign);
  const Word diff = (wy ^ swap) - ((wn ^ swap) >> d);
  const Word below = Word{0} - (diff >> 63);
  const Word w = (diff ^ below) - below;
  const int lz = std::countl_zero(w | 1);
  const Word top = ((w << lz) >> 16) + 0x80;
  const int e = el + 16 - lz + static_cast<int>(top >> 48);
  return (w == 0) | (e < threshold);
}

}  // namespace

RealResult CheckedSqrt(Real6 x) {
  using namespace real6_core;
  if (x.IsZero()) return {x, RealFault::None};
  if (x.Negative()) return {kZero, RealFault::NegativeRoot};
  // Start from a with its exponent halved (rounding down); stop once a step
  // y' - y, formed as RealSub forms it, is below about 2^-20 of the root.
  const Word a = ToWord(x);
  const int ea = ExponentOf(a);
  const std::uint64_t ma = SignificandOf(a);
  const int g = 128 + ((ea - 128) >> 1);
  const int threshold = g - 20;
  // The first quotient a / y, y having a's significand, is exactly a power
  // of two: Q = 2^41, W = 2^47 + 63, which rounds to a zero fraction.
  Step step{(a & ~Word{0xFF}) | static_cast<Word>(g), ea - g + 129, kTopBit};
  Word y = step.y;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const Halving next = Halved(step);
    const bool stop = Stops(next.y, y, threshold);
    y = next.y;
    if (stop) break;
    step = WithQuotient(y, next.significand, next.exponent, ea, ma);
  }
  return {FromWord(y), RealFault::None};
}

Real6 RealSqrt(Real6 a, ErrorSite site) { return ValueOrStop(CheckedSqrt(a), site); }

}  // namespace zdoran
