// SPDX-License-Identifier: MIT
// The six operations on two arbitrary patterns, checked against exact
// rational arithmetic: products and quotients are the exact result rounded
// to nearest (a tie away from zero), same-sign sums too, mixed-sign sums lie
// within one unit of it, roots are the nearest value or the next one above;
// each fault comes only where its condition holds.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "numbers/real6_root_reference.h"

namespace {

using namespace zdoran;
using namespace zdoran::fuzz;

const char* FaultName(RealFault f) {
  switch (f) {
    case RealFault::None: return "none";
    case RealFault::Overflow: return "overflow";
    case RealFault::ZeroDivisor: return "zero divisor";
    case RealFault::NegativeRoot: return "negative root";
  }
  return "?";
}

std::string Describe(const char* op, Real6 a, Real6 b, RealResult r) {
  return std::string(op) + "(" + Hex(a) + ", " + Hex(b) + ") gave " + Hex(r.value) + " fault " + FaultName(r.fault);
}

Real6 Negated(Real6 v) {
  auto b = v.Bytes();
  b[5] ^= 0x80;
  return Real6::FromBytes(b);
}

// A result that should be the exact value rounded to the format.
void ExpectRounded(const char* op, Real6 a, Real6 b, RealResult r, const mpq_class& exact) {
  const Rounded want = RoundToReal6(exact);
  if (want.overflow) {
    FUZZ_CHECK(r.fault == RealFault::Overflow, Describe(op, a, b, r) + ", the result reaches 2^127");
  } else {
    FUZZ_CHECK(r.fault == RealFault::None && r.value == want.value,
               Describe(op, a, b, r) + ", want " + Hex(want.value));
  }
}

void CheckAdd(Real6 a, Real6 b) {
  const RealResult r = CheckedAdd(a, b);
  // The same either way round; with a zero operand (which may carry junk
  // fraction bits) the rules below say which bytes come back.
  if (!a.IsZero() && !b.IsZero()) {
    const RealResult swapped = CheckedAdd(b, a);
    FUZZ_CHECK(r.fault == swapped.fault && (r.fault != RealFault::None || r.value == swapped.value),
               Describe("Add", a, b, r) + " but the other way round " + Hex(swapped.value));
  }
  const RealResult sub = CheckedSub(a, Negated(b));
  FUZZ_CHECK(sub.fault == r.fault && (r.fault != RealFault::None || sub.value == r.value),
             Describe("Sub", a, Negated(b), sub) + ", unlike Add of the negated operand");
  const RealResult sub_bits = CheckedSub(a, b);

  // Zero operands hand the other one back, all its bytes unchanged.
  if (b.IsZero()) {
    FUZZ_CHECK(r.fault == RealFault::None && r.value == a, Describe("Add", a, b, r) + ", want the first operand");
    FUZZ_CHECK(sub_bits.fault == RealFault::None && sub_bits.value == a, Describe("Sub", a, b, sub_bits));
    return;
  }
  if (a.IsZero()) {
    FUZZ_CHECK(r.fault == RealFault::None && r.value == b, Describe("Add", a, b, r) + ", want the second operand");
    FUZZ_CHECK(sub_bits.fault == RealFault::None && sub_bits.value == Negated(b),
               Describe("Sub", a, b, sub_bits) + ", want the second operand negated");
    return;
  }

  const mpq_class exact = ExactValue(a) + ExactValue(b);
  if (a.Negative() == b.Negative()) {
    ExpectRounded("Add", a, b, r, exact);
    return;
  }
  // Opposite signs: no overflow, and within one unit of the exact sum.
  FUZZ_CHECK(r.fault == RealFault::None, Describe("Add", a, b, r));
  if (r.value.IsZero()) {
    FUZZ_CHECK(abs(exact) < mpq_class(1, mpz_class(1) << 127), Describe("Add", a, b, r) + ", the sum is not that small");
    return;
  }
  FUZZ_CHECK(r.value.Negative() == (exact < 0), Describe("Add", a, b, r) + ", wrong sign");
  FUZZ_CHECK(abs(ExactValue(r.value) - exact) <= Ulp(r.value),
             Describe("Add", a, b, r) + ", more than a unit from " + ToString(exact));
}

void CheckMulDiv(Real6 a, Real6 b) {
  const RealResult mul = CheckedMul(a, b);
  const RealResult mul_swapped = CheckedMul(b, a);
  FUZZ_CHECK(mul.fault == mul_swapped.fault && (mul.fault != RealFault::None || mul.value == mul_swapped.value),
             Describe("Mul", a, b, mul) + " but the other way round " + Hex(mul_swapped.value));
  if (a.IsZero() || b.IsZero()) {
    FUZZ_CHECK(mul.fault == RealFault::None && mul.value.IsZero(), Describe("Mul", a, b, mul));
  } else {
    ExpectRounded("Mul", a, b, mul, ExactValue(a) * ExactValue(b));
  }

  const RealResult div = CheckedDiv(a, b);
  if (b.IsZero()) {
    FUZZ_CHECK(div.fault == RealFault::ZeroDivisor, Describe("Div", a, b, div) + ", the divisor is zero");
  } else if (a.IsZero()) {
    FUZZ_CHECK(div.fault == RealFault::None && div.value.IsZero(), Describe("Div", a, b, div));
  } else {
    ExpectRounded("Div", a, b, div, ExactValue(a) / ExactValue(b));
  }

  const RealResult sqr = CheckedSqr(a);
  const RealResult square = CheckedMul(a, a);
  FUZZ_CHECK(sqr.fault == square.fault && (sqr.fault != RealFault::None || sqr.value == square.value),
             Describe("Sqr", a, a, sqr) + " but Mul gives " + Hex(square.value));
}

void CheckSqrt(Real6 a) {
  const RealResult r = CheckedSqrt(a);
  // The fast root gives the defining iteration's bits, always.
  const RealResult defined = CheckedSqrtByIteration(a);
  FUZZ_CHECK(r.fault == defined.fault && r.value == defined.value,
             Describe("Sqrt", a, a, r) + " but the iteration gives " + Hex(defined.value));
  if (a.IsZero()) {
    FUZZ_CHECK(r.fault == RealFault::None && r.value == a, Describe("Sqrt", a, a, r) + ", want the operand");
    return;
  }
  if (a.Negative()) {
    FUZZ_CHECK(r.fault == RealFault::NegativeRoot, Describe("Sqrt", a, a, r) + ", the operand is negative");
    return;
  }
  FUZZ_CHECK(r.fault == RealFault::None && !r.value.IsZero() && !r.value.Negative(), Describe("Sqrt", a, a, r));
  // y is the nearest to the root or the next one above: the root lies in
  // [y - 3/2 unit, y + 1/2 unit].
  const mpq_class y = ExactValue(r.value);
  const mpq_class u = Ulp(r.value);
  const mpq_class low = y - u * 3 / 2;
  const mpq_class high = y + u / 2;
  const mpq_class x = ExactValue(a);
  FUZZ_CHECK(low * low <= x && x <= high * high, Describe("Sqrt", a, a, r) + ", not at the root");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  std::array<std::uint8_t, 6> x{}, y{};
  for (int i = 0; i < 6; ++i) {
    x[i] = data[i];
    y[i] = data[6 + i];
  }
  const Real6 a = Real6::FromBytes(x);
  const Real6 b = Real6::FromBytes(y);
  CheckAdd(a, b);
  CheckMulDiv(a, b);
  CheckSqrt(a);
  CheckSqrt(b);
  return 0;
}
