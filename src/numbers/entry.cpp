// SPDX-License-Identifier: MIT
// Turning a typed number word into a Real6, in the format's own arithmetic:
// the digits are gathered as one whole number (the point ignored), then
// scaled by the power of ten that the point and the exponent call for.
#include "numbers/entry.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "numbers/powers_of_ten.h"
#include "numbers/real6.h"
#include "runtime/hex.h"

namespace zdoran {

namespace {
using real6_core::AddCore;
using real6_core::ScaleCore;
using real6_core::TimesTen;

constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 40;
constexpr int kMaxExponent = 63;
constexpr int kPreScale = 36;

// The Real6 of an integer below 2^40, exactly.
constexpr Real6 FromInteger(std::uint64_t u) {
  if (u == 0) return kZero;
  const int top = 63 - std::countl_zero(u);
  return real6_core::Pack(false, 129 + top, u << (47 - top));
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// value * 10 + digit for a value of at least 2^40, each step rounded as
// MultiplyByTen and RealAdd round them: the steps of the longest words, a
// call of its own that takes and gives values only, so that the
// accumulator of the reading loop stays in registers.
[[gnu::noinline]] RealResult TimesTenPlus(Real6 value, int digit) {
  const ScaleResult times_ten = TimesTen(value);
  if (!times_ten.ok) return {kZero, RealFault::Overflow};
  return AddCore(times_ten.value, FromInteger(static_cast<std::uint64_t>(digit)));
}

// acc = acc * 10 + digit, each step rounded as MultiplyByTen and RealAdd
// round them. While the whole number stays below 2^40 both steps are exact,
// so it is kept as an integer until then.
class Accumulator {
 public:
  bool Add(int digit) {
    if (!wide_) [[likely]] {
      const std::uint64_t next = exact_ * 10 + static_cast<std::uint64_t>(digit);
      if (next < kExactLimit) [[likely]] {
        exact_ = next;
        return true;
      }
      value_ = FromInteger(exact_);
      wide_ = true;
    }
    const RealResult sum = TimesTenPlus(value_, digit);
    value_ = sum.value;
    return sum.fault == RealFault::None;
  }
  Real6 Value() const { return wide_ ? value_ : FromInteger(exact_); }

 private:
  std::uint64_t exact_ = 0;
  bool wide_ = false;
  Real6 value_ = kZero;
};

class WordReader {
 public:
  explicit WordReader(std::string_view word) : word_(word) {}
  bool AtEnd() const { return pos_ >= word_.size(); }
  char Peek() const { return AtEnd() ? '\0' : word_[pos_]; }
  bool Take(char c) {
    if (AtEnd() || word_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // Reads digits into acc; returns how many, or -1 when acc overflows.
  int Digits(Accumulator& acc) {
    int count = 0;
    while (IsDigit(Peek())) {
      if (!acc.Add(word_[pos_++] - '0')) return -1;
      ++count;
    }
    return count;
  }
  // The exponent after "E" or "e": an optional sign, then decimal digits or
  // "$" and hexadecimal digits taken as a 32-bit two's complement number.
  std::optional<int> Exponent() {
    if (AtEnd()) return std::nullopt;
    const bool negative = Take('-');
    if (!negative) Take('+');
    if (AtEnd()) return std::nullopt;
    std::int64_t value = 0;
    if (Take('$')) {
      if (AtEnd()) return std::nullopt;
      std::uint64_t bits = 0;
      for (int h; (h = HexDigitValue(Peek())) >= 0; ++pos_) {
        bits = bits << 4 | static_cast<std::uint64_t>(h);
        if (bits > 0xFFFFFFFFu) return std::nullopt;
      }
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    } else {
      // Saturates: any value past the limit is rejected below anyway.
      for (; IsDigit(Peek()); ++pos_) value = std::min<std::int64_t>(value * 10 + (Peek() - '0'), 1000);
    }
    if (negative) value = -value;
    if (value < -kMaxExponent || value > kMaxExponent) return std::nullopt;
    return static_cast<int>(value);
  }

 private:
  std::string_view word_;
  std::size_t pos_ = 0;
};

constexpr ScaleResult kNotANumber{kZero, false};

// The value of the word, with ok false when it is not a number.
ScaleResult ReadWord(std::string_view word) {
  WordReader in(word);
  const bool negative = in.Take('-');
  if (!negative) in.Take('+');

  Accumulator acc;
  const int integer_digits = in.Digits(acc);
  if (integer_digits < 0) return kNotANumber;
  int fraction_digits = 0;
  if (in.Take('.')) {
    fraction_digits = in.Digits(acc);
    if (fraction_digits < 0) return kNotANumber;
  } else if (integer_digits == 0) {
    return kNotANumber;
  }

  int exponent = 0;
  if (in.Take('E') || in.Take('e')) {
    const std::optional<int> e = in.Exponent();
    if (!e) return kNotANumber;
    exponent = *e;
  }
  if (!in.AtEnd()) return kNotANumber;

  int scale = exponent - fraction_digits;
  Real6 value = acc.Value();
  if (scale < -kPreScale) {
    const ScaleResult pre = ScaleCore(value, -kPreScale);
    if (!pre.ok) return kNotANumber;
    value = pre.value;
    scale += kPreScale;
  }
  // A scale of 0 multiplies by 1.0, which gives the value itself.
  const ScaleResult scaled = scale == 0 ? ScaleResult{value, true} : ScaleCore(value, scale);
  if (!scaled.ok) return kNotANumber;
  if (scaled.value.IsZero()) return {kZero, true};
  return {real6_core::WithSign(scaled.value, negative), true};
}

// The two outcomes whole, flag and padding included: the result starts as
// a copy of one and the value goes into it, so that the two words it is
// returned in are read back from whole stores. Set flag by flag, the
// optional went out through a one-byte store read back as eight bytes,
// which waits for the store (a third of the reader's time).
constexpr std::optional<Real6> kRejected;
constexpr std::optional<Real6> kAccepted{kZero};
}  // namespace

std::optional<Real6> TextToReal(std::string_view word) {
  const ScaleResult read = ReadWord(word);
  std::optional<Real6> result = read.ok ? kAccepted : kRejected;
  if (result) *result = read.value;
  return result;
}

}  // namespace zdoran
