// SPDX-License-Identifier: MIT
// The integer core of the 6-byte real, shared by the operation files.
//
// Every operation has the same shape: unpack, special cases with early
// returns, one integer step on the working significand W (the 40-bit
// significand with its leading 1 in bit 47 and 8 guard bits below it), then
// the one shared RoundAndPackWord. Everything here is constexpr so that the
// built powers of ten can be laid down at compile time.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "numbers/real6_type.h"

namespace zdoran::real6_core {

inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 39;
inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 47;
inline constexpr std::uint64_t kCarryOut = std::uint64_t{1} << 48;

// The 40-bit significand m = 2^39 + fraction of a non-zero value.
constexpr std::uint64_t Significand(Real6 x) { return kHiddenBit | x.Fraction(); }

constexpr Real6 WithSign(Real6 x, bool negative) {
  return {(x.bits & ~(std::uint64_t{1} << 47)) | (negative ? std::uint64_t{1} << 47 : 0)};
}
constexpr Real6 FlipSign(Real6 x) { return {x.bits ^ std::uint64_t{1} << 47}; }

// Packs a sign, an exponent 1 to 255 and the fraction bits 8 to 46 of w.
constexpr Real6 Pack(bool negative, int e, std::uint64_t w) {
  return {(w & (kFractionMask << 8)) | (negative ? std::uint64_t{1} << 47 : 0) |
          static_cast<std::uint64_t>(e)};
}

// Inside the operations a value is its 64-bit word (Real6::bits). Every
// operation below is forced inline so that a chain of them never leaves the
// registers.
#define ZDORAN_REAL6_INLINE __attribute__((always_inline)) inline

using Word = std::uint64_t;
inline constexpr Word kSignBit = Word{1} << 47;
inline constexpr Word kFractionBits = kFractionMask << 8;

ZDORAN_REAL6_INLINE constexpr Word ToWord(Real6 x) { return x.bits; }
// v must have nothing above bit 47.
ZDORAN_REAL6_INLINE constexpr Real6 FromWord(Word v) { return {v}; }
ZDORAN_REAL6_INLINE constexpr int ExponentOf(Word v) { return static_cast<int>(v & 0xFF); }
// The working significand W of a non-zero value: its fraction in place, the
// leading 1 in bit 47 where the sign was.
ZDORAN_REAL6_INLINE constexpr Word WorkingOf(Word v) { return (v & kFractionBits) | kTopBit; }

struct WordResult {
  Word value;
  RealFault fault;
};

// The shared rounding step, then the exponent rule. w must have bit 47 set
// and nothing above it; sign is 0 or kSignBit. Adding half a unit and
// dropping the guard bits rounds to nearest with ties away from zero. A sum
// that reaches 2^48 is 2^48 plus less than 2^7: its bits 8 to 46 are zero,
// the fraction of 2^47, so only the exponent grows. An exponent of 256 or
// more is an overflow; 0 or less is an underflow and gives zero.
ZDORAN_REAL6_INLINE constexpr WordResult RoundAndPackWord(Word sign, int e, Word w) {
  w += 0x80;
  e += static_cast<int>(w >> 48);
  if (e >= 256) return {0, RealFault::Overflow};
  if (e <= 0) return {0, RealFault::None};
  return {(w & kFractionBits) | sign | static_cast<Word>(e), RealFault::None};
}

// a + b. Bits of the smaller operand shifted out below the guard bits are
// dropped, as the format has always done: no sticky bit.
ZDORAN_REAL6_INLINE constexpr WordResult AddWord(Word a, Word b) {
  const int ea = ExponentOf(a);
  const int eb = ExponentOf(b);
  if (ea == 0 || eb == 0) return {eb == 0 ? a : b, RealFault::None};
  // L and S picked with a mask, not a branch, which random operands would
  // mispredict half the time; on equal exponents L is b.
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
  return RoundAndPackWord((large ^ below) & kSignBit, e, w);
}

ZDORAN_REAL6_INLINE constexpr RealResult AddCore(Real6 a, Real6 b) {
  const WordResult r = AddWord(ToWord(a), ToWord(b));
  return {FromWord(r.value), r.fault};
}

// The top 48 bits of the 80-bit product of two 40-bit significands, from
// two 40x20-bit products so that no 128-bit type is needed.
constexpr std::uint64_t ProductTop48(std::uint64_t ma, std::uint64_t mb) {
  const std::uint64_t hi = ma * (mb >> 20);       // below 2^60
  const std::uint64_t lo = ma * (mb & 0xFFFFF);   // below 2^60
  return (hi + (lo >> 20)) >> 12;                 // the 2^20 low bits of lo never carry
}

// The 40-bit significand of a non-zero word.
ZDORAN_REAL6_INLINE constexpr std::uint64_t SignificandOf(Word v) { return WorkingOf(v) >> 8; }

// A product's or a quotient's w has its leading 1 in bit 47 or bit 46; in
// bit 46 it goes one bit left and one off the exponent, then the shared
// rounding.
ZDORAN_REAL6_INLINE constexpr WordResult NormalizeOnceAndPack(Word sign, int e, Word w) {
  if ((w & kTopBit) == 0) {
    w <<= 1;
    --e;
  }
  return RoundAndPackWord(sign, e, w);
}

ZDORAN_REAL6_INLINE constexpr WordResult MulWord(Word a, Word b) {
  if (ExponentOf(a) == 0 || ExponentOf(b) == 0) return {0, RealFault::None};
  const Word sign = (a ^ b) & kSignBit;
  const int e = ExponentOf(a) + ExponentOf(b) - 128;
  return NormalizeOnceAndPack(sign, e, ProductTop48(SignificandOf(a), SignificandOf(b)));
}

ZDORAN_REAL6_INLINE constexpr RealResult MulCore(Real6 a, Real6 b) {
  const WordResult r = MulWord(ToWord(a), ToWord(b));
  return {FromWord(r.value), r.fault};
}

// floor(ma * 2^41 / mb) for 40-bit significands, as two 64-bit long
// division steps of 23 and 18 bits.
constexpr std::uint64_t Quotient42Portable(std::uint64_t ma, std::uint64_t mb) {
  const std::uint64_t n = ma << 23;
  const std::uint64_t q = n / mb;
  const std::uint64_t r = n % mb;
  return (q << 18) | ((r << 18) / mb);
}

#if defined(__x86_64__)
// The same quotient by one 128-by-64-bit divq: ma * 2^41 is below 2^81 and
// the quotient below 2^42, so the division never overflows.
ZDORAN_REAL6_INLINE std::uint64_t Quotient42Machine(std::uint64_t ma, std::uint64_t mb) {
  std::uint64_t q;
  std::uint64_t r;
  asm("divq %[d]" : "=a"(q), "=d"(r) : "a"(ma << 41), "d"(ma >> 23), [d] "r"(mb) : "cc");
  return q;
}
#else
ZDORAN_REAL6_INLINE std::uint64_t Quotient42Machine(std::uint64_t ma, std::uint64_t mb) {
  return Quotient42Portable(ma, mb);
}
#endif

// floor(ma * 2^41 / mb) for 40-bit significands: the first 42 bits of the
// quotient, bit 41 set exactly when ma >= mb.
ZDORAN_REAL6_INLINE constexpr std::uint64_t Quotient42(std::uint64_t ma, std::uint64_t mb) {
  if (std::is_constant_evaluated()) return Quotient42Portable(ma, mb);
  return Quotient42Machine(ma, mb);
}

// a / b for non-zero a and b, from q = floor(ma * 2^41 / mb) of their
// significands however it was found.
ZDORAN_REAL6_INLINE constexpr WordResult PackQuotient(Word a, Word b, std::uint64_t q) {
  const Word sign = (a ^ b) & kSignBit;
  const int e = ExponentOf(a) - ExponentOf(b) + 129;
  return NormalizeOnceAndPack(sign, e, q * 64 + 63);
}

ZDORAN_REAL6_INLINE constexpr WordResult DivWord(Word a, Word b) {
  if (ExponentOf(b) == 0) return {0, RealFault::ZeroDivisor};
  if (ExponentOf(a) == 0) return {0, RealFault::None};
  return PackQuotient(a, b, Quotient42(SignificandOf(a), SignificandOf(b)));
}

ZDORAN_REAL6_INLINE constexpr RealResult DivCore(Real6 a, Real6 b) {
  const WordResult r = DivWord(ToWord(a), ToWord(b));
  return {FromWord(r.value), r.fault};
}

inline constexpr Real6 kTen = Real6::FromBytes({0x84, 0x00, 0x00, 0x00, 0x00, 0x20});

// x * 10 for x not negative; the result is positive.
constexpr ScaleResult TimesTen(Real6 x) {
  if (x.IsZero()) return {kZero, true};
  const RealResult r = MulCore(WithSign(x, false), kTen);
  return {r.value, r.fault == RealFault::None};
}

}  // namespace zdoran::real6_core
