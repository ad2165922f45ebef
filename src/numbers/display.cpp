// Showing a Real6 as fixed-point text, in the format's own arithmetic.
#include "numbers/display.h"

#include <algorithm>
#include <cstring>

#include "numbers/real6.h"

namespace zdoran {

namespace {
constexpr int kDigitCount = 12;
constexpr int kMaxShownDigits = 11;
constexpr int kMaxDecimals = 11;
constexpr int kTextCapacity = 255;

// floor(x / 256) for any sign: the shift of a signed value rounds down.
constexpr int FloorDiv256(int x) { return x >> 8; }
}  // namespace

DigitString DecimalDigits(Real6 v) {
  using namespace real6_core;
  DigitString out{};
  if (v.IsZero()) {
    std::memset(out.digits, '0', kDigitCount);
    out.k = 0;
    return out;
  }
  const Real6 a = WithSign(v, false);
  // 77/256 stands for log10 2; the estimate leaves d between 0.1 and 10.
  int k = FloorDiv256((a.Exponent() - 128) * 77 + 5);
  if (k == -39) k = -38;
  Real6 d = ScaleByPowerOfTen(a, -k).value;
  if (d.Exponent() < 129) {  // d < 1
    d = MultiplyByTen(d).value;
    --k;
  }
  // d = m / 2^shift exactly, 1 <= d < 10: the integer part, then one digit
  // for each multiplication of the remaining fraction by ten.
  const int shift = std::clamp(168 - d.Exponent(), 36, 39);
  const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
  std::uint64_t m = Significand(d);
  for (int i = 0; i < kDigitCount; ++i) {
    out.digits[i] = static_cast<char>('0' + std::min<std::uint64_t>(m >> shift, 9));
    m = (m & mask) * 10;
  }
  out.k = static_cast<std::int16_t>(k);
  return out;
}

namespace {
// Rounds the digits at cut position n (the number of significant digits up
// to the last decimal shown), at most 11 of them; a carry out of the first
// digit makes the string "1" and raises k.
void CutDigits(char (&digits)[kDigitCount], int& k, int n) {
  if (n < 0) {
    std::memset(digits, '0', kDigitCount);
    return;
  }
  n = std::min(n, kMaxShownDigits);
  const bool round_up = digits[n] >= '5';
  std::memset(digits + n, '0', kDigitCount - n);
  if (!round_up) return;
  int i = n - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
  } else {
    digits[0] = '1';
    ++k;
  }
}
}  // namespace

ShortText FormatReal(Real6 value, std::int16_t width, std::int16_t decimals, int limit) {
  DigitString ds = DecimalDigits(value);
  const int places = std::clamp<int>(decimals, 0, kMaxDecimals);
  int k = ds.k;
  CutDigits(ds.digits, k, places + k + 1);
  auto digit = [&ds](int i) { return i >= 0 && i < kDigitCount ? ds.digits[i] : '0'; };

  // The longest text: a sign, 40 integer digits, the point and 11 places.
  char text[64];
  int length = 0;
  if (value.Negative()) text[length++] = '-';
  if (k < 0) {
    text[length++] = '0';
  } else {
    for (int i = 0; i <= k; ++i) text[length++] = digit(i);
  }
  if (places > 0) {
    text[length++] = '.';
    const int zeros = k < 0 ? std::min(-k - 1, places) : 0;
    std::memset(text + length, '0', zeros);
    length += zeros;
    const int first = k < 0 ? 0 : k + 1;
    for (int i = 0; i < places - zeros; ++i) text[length++] = digit(first + i);
  }

  const int cap = std::clamp(limit, 0, kTextCapacity);
  length = std::min(length, cap);
  const int padded = std::max(length, std::min<int>(width, cap));
  ShortText out;
  std::memset(out.data, ' ', padded - length);
  std::memcpy(out.data + padded - length, text, length);
  out.length = static_cast<std::uint8_t>(padded);
  return out;
}

}  // namespace zdoran
