// SPDX-License-Identifier: MIT
// Exact values of 6-byte reals in GMP's rationals, and exact values rounded
// back to the format: the slow reference that the arithmetic is checked
// against. Whoever includes this links gmpxx and gmp.
#pragma once

#include <gmpxx.h>

#include <array>
#include <cstdint>
#include <string>

#include "numbers/real6.h"

namespace zdoran::testing {

// 2^shift as a rational, for a shift of either sign.
inline mpq_class PowerOfTwo(long shift) {
  const mpz_class magnitude = mpz_class(1) << static_cast<mp_bitcnt_t>(shift >= 0 ? shift : -shift);
  return shift >= 0 ? mpq_class(magnitude) : mpq_class(1, magnitude);
}

// The exact value of a pattern; an exponent byte of 0 is zero whatever the
// other bytes hold.
inline mpq_class ExactValue(Real6 v) {
  if (v.IsZero()) return 0;
  const mpz_class m = mpz_class(static_cast<unsigned long>(v.Fraction())) + (mpz_class(1) << 39);
  mpq_class q = mpq_class(m) * PowerOfTwo(static_cast<long>(v.Exponent()) - 168);
  if (v.Negative()) q = -q;
  return q;
}

// One unit in the last place of a non-zero pattern.
inline mpq_class Ulp(Real6 v) { return PowerOfTwo(static_cast<long>(v.Exponent()) - 168); }

// An exact value rounded to the format: to nearest, a tie away from zero;
// zero below 2^-128 after rounding, an overflow at 2^127 or more.
struct Rounded {
  Real6 value;
  bool overflow;
};
inline Rounded RoundToReal6(const mpq_class& exact) {
  if (exact == 0) return {kZero, false};
  const bool negative = exact < 0;
  const mpq_class a = negative ? mpq_class(-exact) : exact;
  // a = q * 2^s with 2^39 <= q < 2^40 before rounding.
  long s = static_cast<long>(mpz_sizeinbase(a.get_num().get_mpz_t(), 2)) -
           static_cast<long>(mpz_sizeinbase(a.get_den().get_mpz_t(), 2)) - 40;
  auto scaled = [&](long shift) { return mpq_class(a * PowerOfTwo(-shift)); };
  mpq_class q = scaled(s);
  while (q >= mpq_class(mpz_class(1) << 40)) q = scaled(++s);
  while (q < mpq_class(mpz_class(1) << 39)) q = scaled(--s);
  const mpq_class doubled = q * 2 + 1;  // floor(q + 1/2) is floor((2q + 1) / 2)
  const mpz_class twice = doubled.get_num() / doubled.get_den();
  mpz_class m = twice / 2;
  if (m == (mpz_class(1) << 40)) {
    m = mpz_class(1) << 39;
    ++s;
  }
  const long e = s + 168;
  if (e >= 256) return {kZero, true};
  if (e <= 0) return {kZero, false};
  const std::uint64_t fraction = mpz_class(m - (mpz_class(1) << 39)).get_ui();
  std::array<std::uint8_t, 6> b{};
  b[0] = static_cast<std::uint8_t>(e);
  for (int i = 0; i < 5; ++i) b[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
  if (negative) b[5] |= 0x80;
  return {Real6::FromBytes(b), false};
}

inline std::string ToString(const mpq_class& q) { return q.get_str(); }

}  // namespace zdoran::testing
