// SPDX-License-Identifier: MIT
// The 6-byte real: a 40-bit significand and an 8-bit exponent, computed with
// integer operations on its bit pattern only.
//
// Memory order: byte 0 the exponent (0 means zero), bytes 1 to 5 the 39-bit
// fraction from least to most significant, the sign in bit 7 of byte 5.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/run_errors.h"
#include "numbers/real6_core.h"
#include "numbers/real6_errors.h"
#include "numbers/real6_type.h"

namespace zdoran {

// The checked core: faults are reported to the caller. Inline, so that a
// Real6 stays in registers where the operations are used; the addition's
// block of machine instructions would look too long to the compiler to
// inline on its own.
ZDORAN_REAL6_INLINE RealResult CheckedAdd(Real6 a, Real6 b) { return real6_core::AddCore(a, b); }
// a - b is a + b with the sign of b inverted; a zero b still leaves a as it is.
ZDORAN_REAL6_INLINE RealResult CheckedSub(Real6 a, Real6 b) {
  return real6_core::AddCore(a, real6_core::FlipSign(b));
}
inline RealResult CheckedMul(Real6 a, Real6 b) { return real6_core::MulCore(a, b); }
inline RealResult CheckedDiv(Real6 a, Real6 b) { return real6_core::DivCore(a, b); }
inline RealResult CheckedSqr(Real6 a) { return real6_core::MulCore(a, a); }
RealResult CheckedSqrt(Real6 a);

// The program's operations: a fault ends the program with run-time error
// 205 (overflow), 200 (zero divisor) or 207 (negative root), reported at the
// caller's site.
inline Real6 RealAdd(Real6 a, Real6 b, ErrorSite site = ErrorSite::Here()) { return ValueOrStop(CheckedAdd(a, b), site); }
inline Real6 RealSub(Real6 a, Real6 b, ErrorSite site = ErrorSite::Here()) { return ValueOrStop(CheckedSub(a, b), site); }
inline Real6 RealMul(Real6 a, Real6 b, ErrorSite site = ErrorSite::Here()) { return ValueOrStop(CheckedMul(a, b), site); }
inline Real6 RealDiv(Real6 a, Real6 b, ErrorSite site = ErrorSite::Here()) { return ValueOrStop(CheckedDiv(a, b), site); }
inline Real6 RealSqr(Real6 a, ErrorSite site = ErrorSite::Here()) { return ValueOrStop(CheckedSqr(a), site); }
Real6 RealSqrt(Real6 a, ErrorSite site = ErrorSite::Here());

// Scaling by ten, shared by the number reader and the formatter; they never
// end the program.
inline ScaleResult MultiplyByTen(Real6 x) { return real6_core::TimesTen(x); }
ScaleResult ScaleByPowerOfTen(Real6 x, int n);

// Entry i holds the Real6 nearest to 10^(4i).
extern const std::array<Real6, 10> PowersOfTenTable;

}  // namespace zdoran
