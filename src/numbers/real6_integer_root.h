// SPDX-License-Identifier: MIT
// The integer square root that the fast square root starts from: floor and
// remainder of sqrt(m * 2^(39 + odd)) for a 40-bit significand m, from a
// table seed and multiplications only.
#pragma once

#include <array>
#include <cstdint>

namespace zdoran::real6_core {

__extension__ typedef unsigned __int128 Wide;        // 64 x 64 -> 128-bit products
__extension__ typedef __int128 SignedWide;

// s = floor(sqrt(X)) and r = X - s^2, so 0 <= r <= 2s, when ok.
struct IntegerRoot {
  std::uint64_t s;
  std::uint64_t r;
  bool ok;
};

namespace integer_root_detail {

// round(2^16 / sqrt(v)) at the middle of each of 512 equal parts of v in
// [1, 2) (entries 0-511) and of 2v in [2, 4) (entries 512-1023): the middle
// of part i is v = (1025 + 2i) / 1024. The nearest integer t to sqrt(q),
// q = 2^(42 - odd) / (1025 + 2i), is the one with (2t - 1)^2 <= 4q <
// (2t + 1)^2, found by bisection in integers.
constexpr std::uint16_t SeedFor(int odd, int i) {
  const std::uint64_t den = 1025 + 2 * static_cast<std::uint64_t>(i);
  const std::uint64_t four_q_num = std::uint64_t{4} << (42 - odd);  // 4q = four_q_num / den
  std::uint64_t lo = 0, hi = 1u << 17;  // (2lo - 1)^2 <= 4q, (2hi - 1)^2 > 4q
  while (hi - lo > 1) {
    const std::uint64_t mid = (lo + hi) / 2;
    if ((2 * mid - 1) * (2 * mid - 1) * den <= four_q_num) lo = mid;
    else hi = mid;
  }
  return static_cast<std::uint16_t>(lo);
}

constexpr std::array<std::uint16_t, 1024> MakeSeeds() {
  std::array<std::uint16_t, 1024> seeds{};
  for (int odd = 0; odd < 2; ++odd)
    for (int i = 0; i < 512; ++i) seeds[static_cast<std::size_t>(odd * 512 + i)] = SeedFor(odd, i);
  return seeds;
}

// Each seed is within 2^-10.9 of 1 / sqrt(v) over its part: the part's
// half-width over 4v, plus the seed's own rounding.
inline constexpr std::array<std::uint16_t, 1024> kSeeds = MakeSeeds();

}  // namespace integer_root_detail

// floor(sqrt(X)) and its remainder for X = m * 2^(39 + odd), m a 40-bit
// significand (2^39 <= m < 2^40), odd 0 or 1; not ok if the last check
// fails, which only the one case at the end of the bounds below can do.
//
// With v = m * 2^odd / 2^39 in [1, 4), S = sqrt(X) = sqrt(v) 2^39 and the
// seed r0 within e0 <= 2^-10.9 of 1 / sqrt(v):
// - one Newton step r1 = r0 (3 - v r0^2) / 2 is within e1 <= 1.5 e0^2 +
//   2^-30 < 2^-21 (v r0^2 is taken from v's top 32 bits: 2^-30 at most);
// - s1 = v r1 2^39, from v's top 23 bits and r1's top 39, is within S (e1 +
//   2^-23) + 1 < 2^19 of S;
// - s2 = s1 + (X - s1^2) / 2S, with 1 / 2S taken as r1 / 2^40 and the
//   product taken from the top 31 and 32 bits of its factors, lies within
//   (s1 - S)^2 / 2S + |s2 - s1| e1 + 2^-10 + 1 < 1.5 below sqrt(X) and 0.25
//   above it (the step without its errors lands below sqrt(X), and the
//   floors lower it), so floor(sqrt X) is s2 or s2 + 1, the one exact step
//   up taken with a mask (its direction is a coin toss from operand to
//   operand). The one other case, s2 one too many where sqrt(X) is within
//   0.25 below the next integer, has not been seen in any test; the check
//   of the remainder leaves it to the caller.
// Every product fits in 64 bits: a 64-by-64-bit product with a 128-bit
// result costs the multiplier several times as much as a 64-bit one. X - s^2
// is taken modulo 2^64: for s1 it is below 2^19 * 2S < 2^61 in size.
namespace integer_root_detail {

// s2 of the steps above: floor(sqrt X) or one below it.
inline std::uint64_t RootEstimate(std::uint64_t m, int odd) {
  const std::uint64_t v = m << odd;  // v / 2^39 in [1, 4)
  const std::uint64_t r0 = kSeeds[static_cast<std::size_t>(odd << 9) | ((m >> 30) & 511)];
  const std::uint64_t w = ((v >> 9) * (r0 * r0)) >> 30;                 // v r0^2 2^32
  const std::uint64_t r1 = (r0 * ((std::uint64_t{3} << 32) - w)) >> 1;  // 2^48 / sqrt(v)
  const std::uint64_t x = v << 39;                                     // X mod 2^64
  const std::uint64_t s = ((v >> 16) * (r1 >> 9)) >> 23;
  const auto residual = static_cast<std::int64_t>(x - s * s);
  return s + static_cast<std::uint64_t>(((residual >> 30) * static_cast<std::int64_t>(r1 >> 16)) >> 42);
}

}  // namespace integer_root_detail

inline IntegerRoot IntegerSquareRoot(std::uint64_t m, int odd) {
  std::uint64_t s = integer_root_detail::RootEstimate(m, odd);
  std::uint64_t r = ((m << odd) << 39) - s * s;  // X - s^2, two's complement when negative
  const std::uint64_t short_by_one = std::uint64_t{0} - static_cast<std::uint64_t>(r > 2 * s);  // all ones or 0
  r -= (2 * s + 1) & short_by_one;
  s -= short_by_one;
  return {s, r, r <= 2 * s};
}

}  // namespace zdoran::real6_core
