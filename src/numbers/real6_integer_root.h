// SPDX-License-Identifier: MIT
// The integer square root that the fast square root starts from: floor and
// remainder of sqrt(m * 2^(39 + odd)) for a 40-bit significand m, from a
// table of chords and multiplications only.
#pragma once

#include <array>
#include <cstdint>

namespace zdoran::real6_core {

__extension__ typedef unsigned __int128 Wide;        // 64 x 64 -> 128-bit products

// s = floor(sqrt(X)) and r = X - s^2, so 0 <= r <= 2s, when ok.
struct IntegerRoot {
  std::uint64_t s;
  std::uint64_t r;
  bool ok;
  std::uint64_t reciprocal;  // r1 of the steps below: 2^87 / S within 2^-21.4
};

namespace integer_root_detail {

// floor(sqrt(n)) for n below 2^106, by bisection.
constexpr std::uint64_t FloorSqrt(Wide n) {
  std::uint64_t lo = 0, hi = std::uint64_t{1} << 53;  // lo^2 <= n < hi^2
  while (hi - lo > 1) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    if (Wide{mid} * mid <= n) lo = mid;
    else hi = mid;
  }
  return lo;
}

// 2^48 / sqrt(v) at the ends of 512 equal parts of v in [1, 2) (entries
// 0-512, by the significand's 9 bits below its leading one) and of 2v in
// [2, 4) (entries 513-1025), in units of 2^17: part i starts at v = (512 +
// i) 2^odd / 512, where the root is floor(sqrt(2^(105 - odd) / (512 + i))).
// Each part's chord runs from its start to the next part's; one table of
// ends, in 32-bit words, keeps the program small (the page's too).
constexpr std::array<std::uint32_t, 1026> MakeRootChordEnds() {
  std::array<std::uint32_t, 1026> ends{};
  for (int odd = 0; odd < 2; ++odd)
    for (int j = 0; j <= 512; ++j)
      ends[static_cast<std::size_t>(odd * 513 + j)] = static_cast<std::uint32_t>(
          FloorSqrt((Wide{1} << (105 - odd)) / static_cast<std::uint64_t>(512 + j)) >> 17);
  return ends;
}

// 1 / sqrt(v) is convex, so a chord lies above it, by at most (1/8) of the
// part's width squared times its second derivative, (3/4) v^-2.5: 2^-21.41
// of the root at either parity (width 2^-9 from v = 1, 2^-8 from v = 2).
// The ends' units of 2^17 add 2^-30 at most, at the start and in the fall.
inline constexpr std::array<std::uint32_t, 1026> kRootChordEnds = MakeRootChordEnds();

}  // namespace integer_root_detail

// floor(sqrt(X)) and its remainder for X = m * 2^(39 + odd), m a 40-bit
// significand (2^39 <= m < 2^40), odd 0 or 1; not ok if the last check
// fails, which the bounds below rule out.
//
// With v = m * 2^odd / 2^39 in [1, 4) and S = sqrt(X) = sqrt(v) 2^39:
// - r1, 2^48 / sqrt(v) read off its part's chord at the 30 bits of m
//   within the part, is within e1 < 2^-21.41 + 2^-29 (the chord, the
//   ends' units) < 2^-21.4 of it;
// - s1 = v r1 2^39, from v's top 23 bits and r1's top 39, is within S (e1 +
//   2^-23) + 1 < 2^19 of S;
// - s2 = s1 + (X - s1^2) / 2S, with 1 / 2S taken as r1 / 2^40 and the
//   product taken from the top 31 and 32 bits of its factors, is within
//   (s1 - S)^2 / 2S + |s2 - s1| e1 + 2^-10 + 1 < 1.5 of S, so floor(S) is
//   s2 - 1, s2 or s2 + 1 (s2 is mostly one low: the step without its errors
//   lands below S, and the floors lower it), and one exact step either way
//   finds it, taken with masks: its direction is a coin toss from operand
//   to operand.
// Every product fits in 64 bits: a 64-by-64-bit product with a 128-bit
// result costs the multiplier several times as much as a 64-bit one. X - s^2
// is taken modulo 2^64: for s1 it is below 2^19 * 2S < 2^61 in size.
namespace integer_root_detail {

// r1 of the steps above: 2^48 / sqrt(v) within 2^-21.4 of it, which is
// also 2^87 / S within as much.
inline std::uint64_t ReciprocalRoot(std::uint64_t m, int odd) {
  const auto part = static_cast<std::size_t>(odd * 513) + ((m >> 30) & 511);
  const std::uint64_t start = kRootChordEnds[part];
  const std::uint64_t fall = start - kRootChordEnds[part + 1];  // below 2^21
  return (start << 17) - ((fall * (m & 0x3FFFFFFF)) >> 13);
}

// s2 of the steps above: floor(sqrt X), one below it or one above.
inline std::uint64_t RootEstimate(std::uint64_t m, int odd, std::uint64_t r1) {
  const std::uint64_t v = m << odd;  // v / 2^39 in [1, 4)
  const std::uint64_t x = v << 39;                                                      // X mod 2^64
  const std::uint64_t s = ((v >> 16) * (r1 >> 9)) >> 23;
  const auto residual = static_cast<std::int64_t>(x - s * s);
  return s + static_cast<std::uint64_t>(((residual >> 30) * static_cast<std::int64_t>(r1 >> 16)) >> 42);
}

inline std::uint64_t RootEstimate(std::uint64_t m, int odd) { return RootEstimate(m, odd, ReciprocalRoot(m, odd)); }

}  // namespace integer_root_detail

inline IntegerRoot IntegerSquareRoot(std::uint64_t m, int odd) {
  const std::uint64_t r1 = integer_root_detail::ReciprocalRoot(m, odd);
  std::uint64_t s = integer_root_detail::RootEstimate(m, odd, r1);
  std::uint64_t r = ((m << odd) << 39) - s * s;  // X - s^2, two's complement when negative
  // All ones where s is one too many, where it is one too few.
  const std::uint64_t above = std::uint64_t{0} - (r >> 63);
  const std::uint64_t below =
      std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(r) > static_cast<std::int64_t>(2 * s));
  r += ((2 * s - 1) & above) - ((2 * s + 1) & below);
  s += above - below;
  return {s, r, r <= 2 * s, r1};
}

}  // namespace zdoran::real6_core
