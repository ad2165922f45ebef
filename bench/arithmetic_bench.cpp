// SPDX-License-Identifier: MIT
// The six operations of the 6-byte real beside scalar double, MPFR at 40 bits
// and Boost's 40-bit binary float, on the same operands.
//
// BM_<Subject>_<Op> is throughput: independent operations over an array of
// varied operands. BM_<Subject>_<Op>_Latency is a dependent chain: each
// result is the next operand; the square root has two chains, one on
// values in [1, 2) (_Latency_Even: an even number of binades from 1.0), one
// in [2, 4) (_Latency_Odd), since its work differs between the two, and one
// that goes to either at random (_Latency_Random).
// All report the time of one operation in the counter `per_op` (and the
// array length in `ops`). BM_Real6_SqrtIteration is the square root by its
// defining iteration alone, for comparison.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <bit>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "numbers/real6.h"
#include "numbers/real6_root_reference.h"
#include "counters.h"
#include "operands.h"

namespace zdoran::bench {
namespace {

using Boost40 = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<40, boost::multiprecision::digit_base_2>,
    boost::multiprecision::et_off>;

enum class Op { Add, Sub, Mul, Div, Sqr, Sqrt };

constexpr bool IsUnary(Op op) { return op == Op::Sqr || op == Op::Sqrt; }

// --- The operands ---------------------------------------------------------

// Throughput operands: a and b varied; a positive for the square root.
struct ThroughputOperands {
  std::vector<Real6> a, b;
};
ThroughputOperands MakeThroughputOperands(Op op) {
  return {VariedOperands(1, op != Op::Sqrt), VariedOperands(2, true)};
}

// Chain operands: pairs that undo each other (r then -r, r then 1/r), so a
// chain of any length stays near where it started.
std::vector<Real6> MakeChainOperands(Op op) {
  std::vector<Real6> r = VariedOperands(3, true, 1, 1);
  for (std::size_t i = 0; i + 1 < r.size(); i += 2) {
    r[i + 1] = (op == Op::Mul || op == Op::Div)
                   ? RealDiv(MakeReal(false, 0x81, 0), r[i])
                   : Real6{r[i].bits ^ std::uint64_t{1} << 47};
  }
  return r;
}

// A chain of squares or roots would settle on a fixed point (m -> sqrt(m)
// tends to 1), so after each step the exponent is set back to the chain's
// binade and a varied pattern is XORed into the top 16 bits of the
// fraction: register operations of a cycle or two each, which keep the
// operands spread over the whole binade. The patterns come from the
// operands.
constexpr int kEvenBinade = 0;  // [1, 2)
constexpr int kOddBinade = 1;   // [2, 4)
// The binade drawn from the pattern at each step, so that the parity of
// the exponent, and with it the root's work, is a coin toss from one root
// to the next, as in the calculators' roots of sums of squares.
constexpr int kRandomBinade = -1;

// The binade a chain step goes back to.
constexpr int StepBinade(int binade, std::uint32_t pattern) {
  return binade == kRandomBinade ? static_cast<int>(pattern >> 16 & 1) : binade;
}

// --- Value types: Real6, double, Boost ------------------------------------

// The checked core, as the program's operations use it; a fault, which the
// operands never cause, is counted instead of ending the process.
struct Real6Subject {
  using T = Real6;
  static inline std::uint64_t faults = 0;
  static inline Real6 first_faulting_operand{};
  static T From(Real6 x) { return x; }
  static T Checked(RealResult r, Real6 operand) {
    if (r.fault != RealFault::None) [[unlikely]] {
      if (faults++ == 0) first_faulting_operand = operand;
    }
    return r.value;
  }
  static T Apply(Op op, T a, T b) {
    switch (op) {
      case Op::Add: return Checked(CheckedAdd(a, b), a);
      case Op::Sub: return Checked(CheckedSub(a, b), a);
      case Op::Mul: return Checked(CheckedMul(a, b), a);
      case Op::Div: return Checked(CheckedDiv(a, b), a);
      case Op::Sqr: return Checked(CheckedSqr(a), a);
      case Op::Sqrt: return Checked(CheckedSqrt(a), a);
    }
    return a;
  }
  static T Renormalize(T x, int binade, std::uint32_t pattern) {
    return {((x.bits & ~std::uint64_t{0xFF}) | static_cast<unsigned>(0x81 + binade)) ^
            std::uint64_t{pattern & 0xFFFF} << 31};
  }
};

// The square root by its defining iteration, for comparison.
struct Real6IterationSubject : Real6Subject {
  static T Apply(Op, T a, T) { return Checked(CheckedSqrtByIteration(a), a); }
};

// Types with arithmetic operators: double and Boost's float.
template <typename Number>
struct OperatorSubject {
  using T = Number;
  static T From(Real6 x) { return T(ToDouble(x)); }
  static T Apply(Op op, const T& a, const T& b) {
    using std::sqrt;
    switch (op) {
      case Op::Add: return a + b;
      case Op::Sub: return a - b;
      case Op::Mul: return a * b;
      case Op::Div: return a / b;
      case Op::Sqr: return a * a;
      case Op::Sqrt: return sqrt(a);
    }
    return a;
  }
  static T Renormalize(T x, int binade, std::uint32_t pattern);
};

template <>
double OperatorSubject<double>::Renormalize(double x, int binade, std::uint32_t pattern) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t exponent = static_cast<std::uint64_t>(1023 + binade) << 52;
  const std::uint64_t top = static_cast<std::uint64_t>(pattern & 0xFFFF) << 36;
  return std::bit_cast<double>(((bits & ~(std::uint64_t{0x7FF} << 52)) | exponent) ^ top);
}

template <>
Boost40 OperatorSubject<Boost40>::Renormalize(Boost40 x, int binade, std::uint32_t pattern) {
  x.backend().exponent() = binade;  // the significand is in [1, 2)
  x.backend().bits().limbs()[0] ^= static_cast<std::uint64_t>(pattern & 0xFFFF) << 23;  // top bit is 39
  return x;
}

using DoubleSubject = OperatorSubject<double>;
using BoostSubject = OperatorSubject<Boost40>;

// The operands are chosen so that no operation faults; should one fault all
// the same, the count goes into the counter `faults` and the first operand
// that faulted to standard error, and the figure stands.
template <typename S>
void ReportFaults(benchmark::State& state) {
  if constexpr (requires { S::faults; }) {
    if (S::faults != 0) {
      const auto b = S::first_faulting_operand.Bytes();
      std::fprintf(stderr, "%llu faults; first operand %02X%02X%02X%02X%02X%02X\n",
                   static_cast<unsigned long long>(S::faults), b[0], b[1], b[2], b[3], b[4], b[5]);
    }
    state.counters["faults"] = static_cast<double>(S::faults);
    S::faults = 0;
  }
}

template <typename S, Op kOp>
void Throughput(benchmark::State& state) {
  const ThroughputOperands operands = MakeThroughputOperands(kOp);
  std::vector<typename S::T> a, b, out(kOperandCount);
  for (std::size_t i = 0; i < kOperandCount; ++i) {
    a.push_back(S::From(operands.a[i]));
    b.push_back(S::From(operands.b[i]));
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperandCount; ++i) out[i] = S::Apply(kOp, a[i], b[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  ReportBatch(state, kOperandCount);
  ReportFaults<S>(state);
}

template <typename S, Op kOp, int kBinade = kEvenBinade>
void Latency(benchmark::State& state) {
  std::vector<typename S::T> c;
  std::vector<std::uint32_t> patterns;
  for (Real6 r : MakeChainOperands(kOp)) {
    c.push_back(S::From(r));
    patterns.push_back(static_cast<std::uint32_t>(r.bits >> 16));
  }
  typename S::T x = S::From(MakeReal(false, 0x81 + StepBinade(kBinade, 0), 0x2A5A5A5A5A));
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperandCount; ++i) {
      if constexpr (IsUnary(kOp)) {
        x = S::Renormalize(S::Apply(kOp, x, x), StepBinade(kBinade, patterns[i]), patterns[i]);
      } else {
        x = S::Apply(kOp, x, c[i]);
      }
    }
    benchmark::DoNotOptimize(&x);
    benchmark::ClobberMemory();
  }
  ReportBatch(state, kOperandCount);
  ReportFaults<S>(state);
}

// --- MPFR: values live behind handles -------------------------------------

constexpr mpfr_prec_t kMpfrPrecision = 40;

class MpfrArray {
 public:
  explicit MpfrArray(const std::vector<Real6>& values) : v_(values.size()) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      mpfr_init2(&v_[i], kMpfrPrecision);
      mpfr_set_d(&v_[i], ToDouble(values[i]), MPFR_RNDN);
    }
  }
  ~MpfrArray() {
    for (auto& x : v_) mpfr_clear(&x);
  }
  MpfrArray(const MpfrArray&) = delete;
  MpfrArray& operator=(const MpfrArray&) = delete;
  mpfr_ptr operator[](std::size_t i) { return &v_[i]; }

 private:
  std::vector<__mpfr_struct> v_;
};

void MpfrApply(Op op, mpfr_ptr out, mpfr_srcptr a, mpfr_srcptr b) {
  switch (op) {
    case Op::Add: mpfr_add(out, a, b, MPFR_RNDN); break;
    case Op::Sub: mpfr_sub(out, a, b, MPFR_RNDN); break;
    case Op::Mul: mpfr_mul(out, a, b, MPFR_RNDN); break;
    case Op::Div: mpfr_div(out, a, b, MPFR_RNDN); break;
    case Op::Sqr: mpfr_sqr(out, a, MPFR_RNDN); break;
    case Op::Sqrt: mpfr_sqrt(out, a, MPFR_RNDN); break;
  }
}

template <Op kOp>
void MpfrThroughput(benchmark::State& state) {
  const ThroughputOperands operands = MakeThroughputOperands(kOp);
  MpfrArray a(operands.a), b(operands.b), out(operands.a);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperandCount; ++i) MpfrApply(kOp, out[i], a[i], b[i]);
    benchmark::ClobberMemory();
  }
  ReportBatch(state, kOperandCount);
}

template <Op kOp, int kBinade = kEvenBinade>
void MpfrLatency(benchmark::State& state) {
  const std::vector<Real6> operands = MakeChainOperands(kOp);
  MpfrArray c(operands);
  MpfrArray x(std::vector<Real6>{MakeReal(false, 0x81 + StepBinade(kBinade, 0), 0x2A5A5A5A5A)});
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperandCount; ++i) {
      if constexpr (IsUnary(kOp)) {
        MpfrApply(kOp, x[0], x[0], x[0]);
        const auto pattern = static_cast<std::uint32_t>(operands[i].bits >> 16);
        mpfr_set_exp(x[0], StepBinade(kBinade, pattern) + 1);  // MPFR's significand is in [1/2, 1)
        // The 40 bits stand at the top of the one 64-bit limb, the leading 1 in bit 63.
        x[0]->_mpfr_d[0] ^= static_cast<mp_limb_t>(pattern & 0xFFFF) << 47;
      } else {
        MpfrApply(kOp, x[0], x[0], c[i]);
      }
    }
    benchmark::ClobberMemory();
  }
  ReportBatch(state, kOperandCount);
}

// --- Registration: one line per subject and operation --------------------

#define ZDORAN_ARITHMETIC(Subject, Throughput, Latency, ...)                 \
  BENCHMARK(Throughput<__VA_ARGS__ Op::Add>)->Name("BM_" #Subject "_Add");   \
  BENCHMARK(Throughput<__VA_ARGS__ Op::Sub>)->Name("BM_" #Subject "_Sub");   \
  BENCHMARK(Throughput<__VA_ARGS__ Op::Mul>)->Name("BM_" #Subject "_Mul");   \
  BENCHMARK(Throughput<__VA_ARGS__ Op::Div>)->Name("BM_" #Subject "_Div");   \
  BENCHMARK(Throughput<__VA_ARGS__ Op::Sqr>)->Name("BM_" #Subject "_Sqr");   \
  BENCHMARK(Throughput<__VA_ARGS__ Op::Sqrt>)->Name("BM_" #Subject "_Sqrt"); \
  BENCHMARK(Latency<__VA_ARGS__ Op::Add>)->Name("BM_" #Subject "_Add_Latency");   \
  BENCHMARK(Latency<__VA_ARGS__ Op::Sub>)->Name("BM_" #Subject "_Sub_Latency");   \
  BENCHMARK(Latency<__VA_ARGS__ Op::Mul>)->Name("BM_" #Subject "_Mul_Latency");   \
  BENCHMARK(Latency<__VA_ARGS__ Op::Div>)->Name("BM_" #Subject "_Div_Latency");   \
  BENCHMARK(Latency<__VA_ARGS__ Op::Sqr>)->Name("BM_" #Subject "_Sqr_Latency");   \
  BENCHMARK(Latency<__VA_ARGS__ Op::Sqrt, kEvenBinade>)->Name("BM_" #Subject "_Sqrt_Latency_Even"); \
  BENCHMARK(Latency<__VA_ARGS__ Op::Sqrt, kOddBinade>)->Name("BM_" #Subject "_Sqrt_Latency_Odd"); \
  BENCHMARK(Latency<__VA_ARGS__ Op::Sqrt, kRandomBinade>)->Name("BM_" #Subject "_Sqrt_Latency_Random")

ZDORAN_ARITHMETIC(Real6, Throughput, Latency, Real6Subject,);
BENCHMARK(Throughput<Real6IterationSubject, Op::Sqrt>)->Name("BM_Real6_SqrtIteration");
BENCHMARK(Latency<Real6IterationSubject, Op::Sqrt, kEvenBinade>)->Name("BM_Real6_SqrtIteration_Latency_Even");
BENCHMARK(Latency<Real6IterationSubject, Op::Sqrt, kOddBinade>)->Name("BM_Real6_SqrtIteration_Latency_Odd");
ZDORAN_ARITHMETIC(Double, Throughput, Latency, DoubleSubject,);
ZDORAN_ARITHMETIC(Mpfr40, MpfrThroughput, MpfrLatency, );
ZDORAN_ARITHMETIC(Boost40, Throughput, Latency, BoostSubject,);

}  // namespace
}  // namespace zdoran::bench
