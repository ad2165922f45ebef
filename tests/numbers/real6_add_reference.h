// SPDX-License-Identifier: MIT
// The addition as it was first written, kept for the tests alone: the
// operands put in order by masks, one shift, the sum made positive, one
// normalising shift to bit 47, then the rounding step. The fast addition
// must give the same bits and the same fault on every pair of operands.
#pragma once

#include <bit>

#include "numbers/real6_core.h"

namespace zdoran::testing {

constexpr real6_core::WordResult ReferenceAddWord(real6_core::Word a, real6_core::Word b) {
  using namespace real6_core;
  const int ea = ExponentOf(a);
  const int eb = ExponentOf(b);
  if (ea == 0 || eb == 0) return {eb == 0 ? a : b, RealFault::None};
  // L and S picked with a mask; on equal exponents L is b.
  const int t = eb - ea;
  const Word pick_b = Word{0} - static_cast<Word>(t >= 0);  // all ones or 0
  const Word swap = (a ^ b) & pick_b;
  const Word large = a ^ swap;
  const int d = t >= 0 ? t : -t;
  if (d >= 41) return {large, RealFault::None};
  const int el = t >= 0 ? eb : ea;
  const Word wl = WorkingOf(large);
  const Word ws = WorkingOf(b ^ swap) >> d;
  // Equal signs add; different signs subtract, and a negative difference
  // (S's W was larger) is negated and takes S's sign, that is L's inverted.
  const Word subtract = Word{0} - ((a ^ b) >> 47);  // all ones or 0
  const Word sum = wl + ((ws ^ subtract) - subtract);
  const Word below = Word{0} - (sum >> 63);        // all ones if negative
  Word w = (sum ^ below) - below;
  if (w == 0) return {0, RealFault::None};
  // One shift puts the leading 1 in bit 47: a sum that reached 2^48 goes one
  // bit right, its lowest bit dropped; a difference goes left, zero if the
  // exponent reaches 0. w is below 2^49, so w << lz never loses a bit.
  const int lz = std::countl_zero(w);
  w = (w << lz) >> 16;
  const int e = el + 16 - lz;
  if (e <= 0) return {0, RealFault::None};
  // The shared rounding step, written out so that this copy stays as it is.
  w += 0x80;
  const int rounded_e = e + static_cast<int>(w >> 48);
  if (rounded_e >= 256) return {0, RealFault::Overflow};
  return {(w & kFractionBits) | ((large ^ below) & kSignBit) | static_cast<Word>(rounded_e), RealFault::None};
}

inline RealResult ReferenceAdd(Real6 a, Real6 b) {
  const real6_core::WordResult r = ReferenceAddWord(a.bits, b.bits);
  return {Real6{r.value}, r.fault};
}

}  // namespace zdoran::testing
