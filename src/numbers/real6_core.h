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
//
// Written for a short chain of dependent steps and few instructions. Both
// ways of aligning the operands are made at once, each with its sum and its
// difference, and the one of the four that fits is picked at the end: the
// signs choose the sum or the difference, and a is L when t = eb - ea < 0,
// or when t = 0 and the difference with L = b is negative (b's magnitude
// was the smaller; equal magnitudes keep L = b, so L is b on equal
// exponents). A difference of S from L never borrows. W is then rotated so
// that its leading 1 goes to bit 0 and the rest of it to the top (w is
// below 2^49, so nothing else wraps): the fraction is bits 25 to 63, the
// guard bits 17 to 24, and adding 2^24 rounds, its carry out of bit 63 the
// exponent's increment (the fraction is zero then: the significand was
// 2^40). The leading 1 in bit 0 goes out with the guard bits.
ZDORAN_REAL6_INLINE constexpr WordResult AddWordPortable(Word a, Word b) {
  const Word ea = a & 0xFF;
  const Word eb = b & 0xFF;
  if (ea == 0 || eb == 0) return {eb == 0 ? a : b, RealFault::None};
  // t in two's complement; d = |t| >= 41 gives L unchanged.
  const Word t = eb - ea;
  if (t + 40 > 80) return {(t >> 63) != 0 ? a : b, RealFault::None};
  const Word wa = WorkingOf(a);
  const Word wb = WorkingOf(b);
  // Only the alignment of S is used; the other one's count, taken modulo
  // 64 as the machine takes it, does not matter.
  const Word a_aligned = wa >> (t & 63);
  const Word b_aligned = wb >> (-t & 63);
  const bool subtract = ((a ^ b) & kSignBit) != 0;
  const Word w_b = subtract ? wb - a_aligned : wb + a_aligned;
  const Word w_a = subtract ? wa - b_aligned : wa + b_aligned;
  const bool a_large = ((t | w_b) >> 63) != 0;
  const Word w = a_large ? w_a : w_b;
  if (w == 0) return {0, RealFault::None};
  const Word top = static_cast<Word>(63 - std::countl_zero(w));
  // The exponent less one before rounding: 0 to 253 stays in range whether
  // rounding carries or not. Below 0 (before rounding, which never lifts
  // it) the result is zero; 255 after rounding is an overflow.
  const Word e_less_one = (a_large ? ea : eb) + top - 48;
  Word rounded = 0;
  const bool carry = __builtin_add_overflow(std::rotr(w, static_cast<int>(top)), Word{1} << 24, &rounded);
  const Word e = e_less_one + 1 + static_cast<Word>(carry);
  if (e_less_one >= 254) {
    if ((e_less_one >> 63) != 0) return {0, RealFault::None};
    if (e >= 256) return {0, RealFault::Overflow};
  }
  // Bits 0 to 7 of the shifted sum are guard bits, replaced by the exponent.
  return {((rounded >> 17) & ~Word{0xFF}) | e | ((a_large ? a : b) & kSignBit), RealFault::None};
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same addition for the usual operands in one block of instructions,
// written out because the compiler makes most of its choices branches
// (random operands mispredict them half the time) and spends instructions
// copying registers. It leaves every rare case to AddWordPortable, and
// returns false for it: d >= 41, a zero difference, or a result whose
// exponent may leave 42 to 255. -t is taken from the low byte of a - b, as
// a signed byte: right for |t| <= 127, and where |t| >= 216 it wraps into
// -40 to 40 with the wrong sign, so that the operand of exponent 39 or less
// is taken for L. The bound on the result's exponent sends those to the
// rare cases, and zero operands too without a test of their own: a zero
// that passes has an L of exponent 40 at most (or is L itself), and the
// result's exponent is at most L's plus one.
__attribute__((always_inline)) inline bool AddWordMachine(Word a, Word b, Word& result) {
  Word eb, x, wa, wb, ya, yb, count;
  // volatile: GCC 12 drops an asm goto whose outputs go unused (a caller
  // that looks at the fault alone) and with it the jump to the rare cases.
  asm volatile goto(
      // count = -t = ea - eb, from the low byte of a - b; |t| <= 40.
      "mov %[a], %[count]\n\t"
      "sub %[b], %[count]\n\t"
      "movsbq %b[count], %[count]\n\t"
      "lea 40(%[count]), %[x]\n\t"
      "cmp $80, %[x]\n\t"
      "ja %l[rare]\n\t"
      // The working significands: the exponent byte cleared, bit 47 set.
      "mov %[a], %[wa]\n\t"
      "movb $0, %b[wa]\n\t"
      "or %[top_bit], %[wa]\n\t"
      "mov %[b], %[wb]\n\t"
      "movb $0, %b[wb]\n\t"
      "or %[top_bit], %[wb]\n\t"
      // b aligned by -t, a by t.
      "mov %[wb], %[yb]\n\t"
      "shr %%cl, %[yb]\n\t"
      "neg %[count]\n\t"
      "mov %[wa], %[ya]\n\t"
      "shr %%cl, %[ya]\n\t"
      // L = b: result = wb + ya, wb = wb - ya; L = a: ya = wa + yb,
      // wa = wa - yb; the differences where the signs differ (bit 47 of
      // a ^ b).
      "lea (%[wb],%[ya]), %[result]\n\t"
      "sub %[ya], %[wb]\n\t"
      "lea (%[wa],%[yb]), %[ya]\n\t"
      "sub %[yb], %[wa]\n\t"
      "mov %[a], %[x]\n\t"
      "xor %[b], %[x]\n\t"
      "bt $47, %[x]\n\t"
      "cmovc %[wa], %[ya]\n\t"
      "cmovc %[wb], %[result]\n\t"
      // a is L if t < 0 or the difference with L = b is negative: then its
      // w, and its sign and exponent (in yb).
      "or %[wb], %[count]\n\t"
      "mov %[b], %[yb]\n\t"
      "cmovs %[ya], %[result]\n\t"
      "cmovs %[a], %[yb]\n\t"
      // count = the highest set bit; x = e - 42 before rounding, 0 to 212.
      "bsr %[result], %[count]\n\t"
      "jz %l[rare]\n\t"
      "movzbl %b[yb], %k[eb]\n\t"
      "lea -89(%[eb],%[count]), %[x]\n\t"
      "cmp $212, %[x]\n\t"
      "ja %l[rare]\n\t"
      // Rotate, round, then the fraction into place, the exponent byte and
      // the sign.
      "ror %%cl, %[result]\n\t"
      "add $0x1000000, %[result]\n\t"
      "adc $42, %[x]\n\t"
      "shr $17, %[result]\n\t"
      "movb %b[x], %b[result]\n\t"
      "and %[top_bit], %[yb]\n\t"
      "or %[yb], %[result]"
      : [result] "=&r"(result), [eb] "=&r"(eb), [x] "=&r"(x), [wa] "=&r"(wa), [wb] "=&r"(wb), [ya] "=&r"(ya),
        [yb] "=&r"(yb), [count] "=&c"(count)
      : [a] "r"(a), [b] "r"(b), [top_bit] "r"(kTopBit)
      : "cc"
      : rare);
  return true;
rare:
  return false;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// The rare cases, out of line: the common path stays short where it is
// inlined.
[[gnu::noinline, gnu::cold]] constexpr WordResult AddWordRare(Word a, Word b) { return AddWordPortable(a, b); }
#endif

ZDORAN_REAL6_INLINE constexpr WordResult AddWord(Word a, Word b) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (!std::is_constant_evaluated()) {
    Word result;
    if (AddWordMachine(a, b, result)) [[likely]] return {result, RealFault::None};
    return AddWordRare(a, b);
  }
#endif
  return AddWordPortable(a, b);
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
