// The integer core of the 6-byte real, shared by the operation files.
//
// Every operation has the same shape: unpack, special cases with early
// returns, one integer step on the working significand W (the 40-bit
// significand with its leading 1 in bit 47 and 8 guard bits below it), then
// the one shared RoundAndPack. Everything here is constexpr so that the
// built powers of ten can be laid down at compile time.
#pragma once

#include <bit>
#include <cstdint>

#include "numbers/real6_type.h"

namespace zdoran::real6_core {

inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 39;
inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 47;
inline constexpr std::uint64_t kCarryOut = std::uint64_t{1} << 48;

// The 40-bit significand m = 2^39 + fraction of a non-zero value.
constexpr std::uint64_t Significand(Real6 x) { return kHiddenBit | x.Fraction(); }

// The working significand W = m * 2^8.
constexpr std::uint64_t Working(Real6 x) { return Significand(x) << 8; }

constexpr Real6 WithSign(Real6 x, bool negative) {
  return {x.w0, (x.w12 & 0x7FFFFFFFu) | (negative ? 0x80000000u : 0u)};
}
constexpr Real6 FlipSign(Real6 x) { return {x.w0, x.w12 ^ 0x80000000u}; }
constexpr Real6 WithExponent(Real6 x, std::uint8_t e) {
  return {static_cast<std::uint16_t>((x.w0 & 0xFF00u) | e), x.w12};
}

// Packs a sign, an exponent 1 to 255 and the fraction bits 8 to 46 of w.
constexpr Real6 Pack(bool negative, int e, std::uint64_t w) {
  const std::uint64_t f = (w >> 8) & kFractionMask;
  return {static_cast<std::uint16_t>(static_cast<unsigned>(e) | (f & 0xFF) << 8),
          static_cast<std::uint32_t>(f >> 8) | (negative ? 0x80000000u : 0u)};
}

// The shared rounding step, then the exponent rule. w must have bit 47 set
// and nothing above it. Adding half a unit and dropping the guard bits rounds
// to nearest with ties away from zero. An exponent of 256 or more is an
// overflow; 0 or less is an underflow and gives zero.
constexpr RealResult RoundAndPack(bool negative, int e, std::uint64_t w) {
  w += 0x80;
  if (w >= kCarryOut) {
    w = kTopBit;
    ++e;
  }
  if (e >= 256) return {kZero, RealFault::Overflow};
  if (e <= 0) return {kZero, RealFault::None};
  return {Pack(negative, e, w), RealFault::None};
}

// a + b. Bits of the smaller operand shifted out below the guard bits are
// dropped, as the format has always done: no sticky bit.
constexpr RealResult AddCore(Real6 a, Real6 b) {
  if (b.IsZero()) return {a, RealFault::None};
  if (a.IsZero()) return {b, RealFault::None};
  const bool b_larger = b.Exponent() >= a.Exponent();  // equal exponents: L is b
  const Real6 large = b_larger ? b : a;
  const Real6 small = b_larger ? a : b;
  const int d = large.Exponent() - small.Exponent();
  if (d >= 41) return {large, RealFault::None};
  const std::uint64_t wl = Working(large);
  const std::uint64_t ws = Working(small) >> d;
  // Equal signs add; different signs subtract the smaller W from the larger
  // and take the sign of the larger. Written as selections, not branches.
  const bool same = large.Negative() == small.Negative();
  const bool small_wins = !same && ws > wl;
  std::uint64_t w = same ? wl + ws : (small_wins ? ws - wl : wl - ws);
  if (w == 0) return {kZero, RealFault::None};
  const bool negative = small_wins ? small.Negative() : large.Negative();
  int e = large.Exponent();
  // A sum that reached 2^48 goes one bit right, its lowest bit dropped; a
  // difference goes left until bit 47 is set, zero if the exponent reaches 0.
  const int shift = std::countl_zero(w) - 16;
  if (shift < 0) {
    w >>= 1;
    ++e;
  } else {
    w <<= shift;
    e -= shift;
    if (e <= 0) return {kZero, RealFault::None};
  }
  return RoundAndPack(negative, e, w);
}

// The top 48 bits of the 80-bit product of two 40-bit significands, from
// two 40x20-bit products so that no 128-bit type is needed.
constexpr std::uint64_t ProductTop48(std::uint64_t ma, std::uint64_t mb) {
  const std::uint64_t hi = ma * (mb >> 20);       // below 2^60
  const std::uint64_t lo = ma * (mb & 0xFFFFF);   // below 2^60
  return (hi + (lo >> 20)) >> 12;                 // the 2^20 low bits of lo never carry
}

constexpr RealResult MulCore(Real6 a, Real6 b) {
  if (a.IsZero() || b.IsZero()) return {kZero, RealFault::None};
  const bool negative = a.Negative() != b.Negative();
  int e = a.Exponent() + b.Exponent() - 128;
  std::uint64_t w = ProductTop48(Significand(a), Significand(b));
  if ((w & kTopBit) == 0) {
    w <<= 1;
    --e;
  }
  return RoundAndPack(negative, e, w);
}

// floor(ma * 2^41 / mb) for 40-bit significands, as two 64-bit long
// division steps of 23 and 18 bits.
constexpr std::uint64_t Quotient42(std::uint64_t ma, std::uint64_t mb) {
  const std::uint64_t n = ma << 23;
  const std::uint64_t q = n / mb;
  const std::uint64_t r = n % mb;
  return (q << 18) | ((r << 18) / mb);
}

constexpr RealResult DivCore(Real6 a, Real6 b) {
  if (b.IsZero()) return {kZero, RealFault::ZeroDivisor};
  if (a.IsZero()) return {kZero, RealFault::None};
  const bool negative = a.Negative() != b.Negative();
  int e = a.Exponent() - b.Exponent() + 129;
  std::uint64_t w = Quotient42(Significand(a), Significand(b)) * 64 + 63;
  if ((w & kTopBit) == 0) {
    w <<= 1;
    --e;
  }
  return RoundAndPack(negative, e, w);
}

inline constexpr Real6 kTen = Real6::FromBytes({0x84, 0x00, 0x00, 0x00, 0x00, 0x20});

// x * 10 for x not negative; the result is positive.
constexpr ScaleResult TimesTen(Real6 x) {
  if (x.IsZero()) return {kZero, true};
  const RealResult r = MulCore(WithSign(x, false), kTen);
  return {r.value, r.fault == RealFault::None};
}

}  // namespace zdoran::real6_core
