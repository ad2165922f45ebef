// SPDX-License-Identifier: MIT
// The fast square root against the defining iteration, bit for bit, on many
// operands: 10^8 random ones per run (a new seed each run, printed, unless
// ZDORAN_ROOT_SEED gives one), every low fraction pattern under chosen top
// patterns of both exponent parities, and the operands at the edges of the
// fast path's bounds. Each case is one test, so ctest spreads them over the
// cores.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "numbers/real6.h"
#include "numbers/real6_root_reference.h"
#include "real6_test_util.h"

namespace zdoran {
namespace {

using testing::Hex;

constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;

Real6 Make(unsigned e, std::uint64_t f) { return {(f & kFractionMask) << 8 | e}; }

// How many operands of a batch differ, and the first of them.
struct Mismatches {
  std::uint64_t count = 0;
  Real6 first{};
};

void Compare(Real6 a, Mismatches& m) {
  const Real6 fast = CheckedSqrt(a).value;
  const Real6 defined = CheckedSqrtByIteration(a).value;
  if (!(fast == defined) && m.count++ == 0) m.first = a;
}

void ExpectNone(const Mismatches& m, const std::string& what) {
  if (m.count == 0) return;
  ADD_FAILURE() << m.count << " roots differ from the iteration in " << what << "; first: sqrt "
                << Hex(m.first) << " gives " << Hex(CheckedSqrt(m.first).value) << ", the iteration "
                << Hex(CheckedSqrtByIteration(m.first).value);
}

// --- Random operands --------------------------------------------------------

constexpr int kRandomShards = 8;
constexpr std::uint64_t kRandomPerShard = 12'500'000;  // 10^8 in all

std::uint64_t RunSeed() {
  static const std::uint64_t seed = [] {
    if (const char* text = std::getenv("ZDORAN_ROOT_SEED")) return static_cast<std::uint64_t>(std::strtoull(text, nullptr, 0));
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }();
  return seed;
}

class RandomRoots : public ::testing::TestWithParam<int> {};

// Every exponent byte alike, both parities, fractions uniform.
TEST_P(RandomRoots, AgreeWithTheIteration) {
  const std::uint64_t seed = RunSeed() + static_cast<std::uint64_t>(GetParam());
  std::mt19937_64 random(seed);
  Mismatches m;
  for (std::uint64_t i = 0; i < kRandomPerShard; ++i) {
    const std::uint64_t bits = random();
    Compare(Make(1 + static_cast<unsigned>((bits >> 39) % 255), bits), m);
  }
  ExpectNone(m, "shard " + std::to_string(GetParam()) + " of ZDORAN_ROOT_SEED=" + std::to_string(RunSeed()));
}
INSTANTIATE_TEST_SUITE_P(Shards, RandomRoots, ::testing::Range(0, kRandomShards));

// --- Exhaustive slices ------------------------------------------------------

// The top 15 of the 39 fraction bits; the low 24 take every value.
struct Slice {
  const char* name;
  std::uint32_t top;
};

// Fractions near 0 and near all ones hold the binade edges (a root next to
// a power of two, the even root's bound ma - S >= 2^17, the odd y1 reaching
// 2^40) and the longest and shortest runs of passes; the others are where
// the odd iteration's pass count changes (found by the test below) and a
// few plain ones.
constexpr Slice kSlices[] = {
    {"lowest", 0x0000},     {"highest", 0x7FFF},    {"half", 0x4000},
    {"third", 0x2AAA},      {"two_thirds", 0x5555}, {"plain", 0x1D3B},
    {"odd_5_to_4", 0x0945}, {"odd_4_to_3", 0x6A1B}, {"odd_3_to_2", 0x7F80},
};

void PrintTo(const Slice& slice, std::ostream* os) { *os << slice.name; }

class RootSlices : public ::testing::TestWithParam<std::tuple<Slice, unsigned>> {};

TEST_P(RootSlices, EveryLowPatternAgrees) {
  const auto [slice, exponent] = GetParam();
  Mismatches m;
  const std::uint64_t top = std::uint64_t{slice.top} << 24;
  for (std::uint64_t low = 0; low < (std::uint64_t{1} << 24); ++low) Compare(Make(exponent, top | low), m);
  ExpectNone(m, std::string("slice ") + slice.name + " at exponent " + std::to_string(exponent));
}
// 0x81 is 1.0's exponent (the even case: a in [1, 2)); 0x82 the odd one.
// Far exponents, one of each parity, as well.
INSTANTIATE_TEST_SUITE_P(Slices, RootSlices,
                         ::testing::Combine(::testing::ValuesIn(kSlices), ::testing::Values(0x81u, 0x82u)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_e" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(RootSlices, FarExponentsAgree) {
  Mismatches m;
  for (unsigned e : {1u, 2u, 254u, 255u})
    for (std::uint64_t low = 0; low < (std::uint64_t{1} << 22); ++low) {
      Compare(Make(e, low), m);
      Compare(Make(e, kFractionMask ^ low), m);
    }
  ExpectNone(m, "the lowest and highest exponents");
}

// The slices above named for pass counts sit where the defining
// iteration's count of passes changes.
TEST(RootSlices, NamedSlicesHoldAChangeOfPassCount) {
  auto count_at = [](std::uint32_t top) { return real6_root::RootByRule(Make(0x82, std::uint64_t{top} << 24)).passes; };
  for (const Slice& s : kSlices) {
    const std::string name = s.name;
    if (name.rfind("odd_", 0) != 0) continue;
    EXPECT_NE(count_at(s.top), count_at(s.top + 1)) << name;
  }
}

// --- Exact roots ------------------------------------------------------------

// Every square of a 20-bit integer is a Real6 whose root is exact: the
// fraction of sqrt X is 0, the far side of the final rounding's turn at
// 1/4. Each with its neighbours one unit either side, over a spread of
// exponents of both parities.
TEST(RootEdges, SquaresOfEvery20BitIntegerAndTheirNeighbours) {
  Mismatches m;
  for (std::uint64_t n = 1; n < (std::uint64_t{1} << 20); ++n) {
    const std::uint64_t square = n * n;
    const int top = 63 - __builtin_clzll(square);
    const std::uint64_t f = (square << (39 - top)) & kFractionMask;
    const unsigned e = 129 + static_cast<unsigned>(top) - static_cast<unsigned>(n % 7) * 16;
    for (const std::uint64_t g : {f, f + 1, f - 1})
      if (g <= kFractionMask) Compare(Make(e, g), m);
  }
  ExpectNone(m, "squares of 20-bit integers");
}

}  // namespace
}  // namespace zdoran
