// SPDX-License-Identifier: MIT
// Powers of ten: ten stored patterns, and every power from 10^0 to 10^38
// built from them by multiplications by ten, as the number reader and the
// formatter have always built them. Inline here, so that the number reader
// scales in its own registers; ScaleByPowerOfTen (real6.h) is the same
// step for everyone else.
#pragma once

#include <array>
#include <cstdint>

#include "numbers/real6_core.h"
#include "numbers/real6_type.h"

namespace zdoran::real6_core {

// Entry i is the Real6 nearest to 10^(4i); entries 0 to 4 are exact.
inline constexpr std::array<Real6, 10> kStoredPowers{
    Real6::FromBytes({0x81, 0x00, 0x00, 0x00, 0x00, 0x00}),  // 10^0
    Real6::FromBytes({0x8E, 0x00, 0x00, 0x00, 0x40, 0x1C}),  // 10^4
    Real6::FromBytes({0x9B, 0x00, 0x00, 0x20, 0xBC, 0x3E}),  // 10^8
    Real6::FromBytes({0xA8, 0x00, 0x10, 0xA5, 0xD4, 0x68}),  // 10^12
    Real6::FromBytes({0xB6, 0x04, 0xBF, 0xC9, 0x1B, 0x0E}),  // 10^16
    Real6::FromBytes({0xC3, 0xAC, 0xC5, 0xEB, 0x78, 0x2D}),  // 10^20
    Real6::FromBytes({0xD0, 0xCD, 0xCE, 0x1B, 0xC2, 0x53}),  // 10^24
    Real6::FromBytes({0xDE, 0xF9, 0x78, 0x39, 0x3F, 0x01}),  // 10^28
    Real6::FromBytes({0xEB, 0x2B, 0xA8, 0xAD, 0xC5, 0x1D}),  // 10^32
    Real6::FromBytes({0xF8, 0xC9, 0x7B, 0xCE, 0x97, 0x40}),  // 10^36
};

inline constexpr int kMaxScale = 38;

// 10^n = entry n div 4, times ten (n mod 4) times. Not always the nearest
// Real6 to the power (10^22, 10^30, 10^35 are not), and results depend on it.
constexpr std::array<Real6, kMaxScale + 1> BuildPowers() {
  std::array<Real6, kMaxScale + 1> powers{};
  for (int n = 0; n <= kMaxScale; ++n) {
    Real6 p = kStoredPowers[n / 4];
    for (int i = 0; i < n % 4; ++i) p = real6_core::TimesTen(p).value;
    powers[n] = p;
  }
  return powers;
}
inline constexpr std::array<Real6, kMaxScale + 1> kBuiltPowers = BuildPowers();

// Dividing by a power is the number reader's most common step, and the
// quotient floor(ma 2^41 / mb) of the division comes here from a
// multiplication by R = ceil(2^122 / mb), worked out for each power when
// the program is built: ma R / 2^81 exceeds ma 2^41 / mb by less than
// 2^40 / 2^81 = 2^-41, while the fraction of ma 2^41 / mb is a multiple of
// 1 / mb, so at most 1 - 2^-40 (mb is below 2^40): the floor is the same.
// R lies in (2^82, 2^83] and ma R below 2^123.
__extension__ typedef unsigned __int128 Wide;  // 64 x 64 -> 128-bit products

struct Reciprocal {
  std::uint64_t high;  // R >> 64
  std::uint64_t low;
};

constexpr std::array<Reciprocal, kMaxScale + 1> BuildReciprocals() {
  std::array<Reciprocal, kMaxScale + 1> reciprocals{};
  for (int n = 0; n <= kMaxScale; ++n) {
    const std::uint64_t mb = Significand(kBuiltPowers[n]);
    const Wide r = ((Wide{1} << 122) + mb - 1) / mb;
    reciprocals[n] = {static_cast<std::uint64_t>(r >> 64), static_cast<std::uint64_t>(r)};
  }
  return reciprocals;
}
inline constexpr std::array<Reciprocal, kMaxScale + 1> kReciprocals = BuildReciprocals();

// floor(ma 2^41 / mb) for a 40-bit significand ma and the power whose
// reciprocal is r.
ZDORAN_REAL6_INLINE std::uint64_t QuotientByReciprocal(std::uint64_t ma, Reciprocal r) {
  const Wide product = Wide{ma} * r.low + (Wide{ma * r.high} << 64);
  return static_cast<std::uint64_t>(product >> 81);
}

// x / 10^n as RealDiv gives it, for 0 <= n <= 38.
ZDORAN_REAL6_INLINE RealResult DivideByPower(Real6 x, int n) {
  if (x.IsZero()) return {kZero, RealFault::None};
  const Word a = ToWord(x);
  const Word b = ToWord(kBuiltPowers[n]);
  const WordResult r = PackQuotient(a, b, QuotientByReciprocal(SignificandOf(a), kReciprocals[n]));
  return {FromWord(r.value), r.fault};
}

// x * 10^n for -38 <= n <= 38; ok is false outside that range or on an
// overflow.
ZDORAN_REAL6_INLINE ScaleResult ScaleCore(Real6 x, int n) {
  if (n < -kMaxScale || n > kMaxScale) return {kZero, false};
  const RealResult r = n >= 0 ? MulCore(x, kBuiltPowers[n]) : DivideByPower(x, -n);
  return {r.value, r.fault == RealFault::None};
}

}  // namespace zdoran::real6_core
