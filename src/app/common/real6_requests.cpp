// SPDX-License-Identifier: MIT
#include "app/common/real6_requests.h"

#include <array>
#include <cstdint>
#include <optional>

#include "app/common/escape.h"
#include "numbers/display.h"
#include "numbers/entry.h"
#include "numbers/real6.h"
#include "numbers/real6_hex.h"

namespace zdoran {

namespace {

constexpr std::size_t kMaxTokens = 5;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

struct Request {
  std::array<std::string_view, kMaxTokens> token{};
  std::size_t count = 0;
  bool too_many = false;
};

Request Split(std::string_view line) {
  Request r;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i == start) break;
    if (r.count == kMaxTokens) {
      r.too_many = true;
      break;
    }
    r.token[r.count++] = line.substr(start, i - start);
  }
  return r;
}

// A decimal integer with an optional sign; values beyond +-10^6 are held at
// that bound, which every range check below rejects.
std::optional<long> ParseInteger(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return std::nullopt;
  long value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    value = value * 10 + (s[i] - '0');
    if (value > 1000000) value = 1000000;
  }
  return negative ? -value : value;
}

class Answer {
 public:
  void Value(Real6 v) {
    const auto hex = Real6ToHex(v);
    text_.append(hex.data(), hex.size());
  }
  void Result(RealResult r) {
    switch (r.fault) {
      case RealFault::None: Value(r.value); break;
      case RealFault::Overflow: text_ += "error 205"; break;
      case RealFault::ZeroDivisor: text_ += "error 200"; break;
      case RealFault::NegativeRoot: text_ += "error 207"; break;
    }
  }
  void Text(std::string_view s) { text_ += s; }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

bool Binary(std::string_view op, Real6 a, Real6 b, Answer& out) {
  if (op == "add") out.Result(CheckedAdd(a, b));
  else if (op == "sub") out.Result(CheckedSub(a, b));
  else if (op == "mul") out.Result(CheckedMul(a, b));
  else if (op == "div") out.Result(CheckedDiv(a, b));
  else return false;
  return true;
}

bool Unary(std::string_view op, Real6 a, Answer& out) {
  if (op == "sqr") {
    out.Result(CheckedSqr(a));
  } else if (op == "sqrt") {
    out.Result(CheckedSqrt(a));
  } else if (op == "mul10") {
    const ScaleResult r = MultiplyByTen(a);
    r.ok ? out.Value(r.value) : out.Text("overflow");
  } else if (op == "format") {
    out.Text(FormatReal(a, 2, 3));
  } else if (op == "digits") {
    const DigitString d = DecimalDigits(a);
    out.Text(std::string_view(d.digits, sizeof d.digits));
    out.Text(" ");
    out.Text(std::to_string(d.k));
  } else {
    return false;
  }
  return true;
}

bool WithNumbers(const Request& r, Real6 a, Answer& out) {
  const std::string_view op = r.token[0];
  if (op == "scale" && r.count == 3) {
    const std::optional<long> n = ParseInteger(r.token[2]);
    if (!n) return false;
    const ScaleResult s = ScaleByPowerOfTen(a, static_cast<int>(*n));
    s.ok ? out.Value(s.value) : out.Text("failure");
    return true;
  }
  if (op == "format" && r.count == 4) {
    const std::optional<long> w = ParseInteger(r.token[2]);
    const std::optional<long> d = ParseInteger(r.token[3]);
    if (!w || !d || *w < -32768 || *w > 32767 || *d < 0 || *d > 11) return false;
    out.Text(FormatReal(a, static_cast<std::int16_t>(*w), static_cast<std::int16_t>(*d)));
    return true;
  }
  return false;
}

bool Handle(std::string_view line, Answer& out) {
  const Request r = Split(line);
  if (r.count == 0) return false;
  const std::string_view op = r.token[0];
  if (op == "parse") {
    // One word, cut as the program's reader cuts it from a typed line.
    if (r.count != 2) return false;
    NumberWordCut cut;
    const std::optional<Real6> v = TextToReal(NumberWordOf(r.token[1], cut));
    v ? out.Value(*v) : out.Text("error 106");
    return true;
  }
  if (r.too_many || r.count < 2) return false;
  const std::optional<Real6> a = Real6FromHex(r.token[1]);
  if (!a) return false;
  if (r.count == 2) return Unary(op, *a, out);
  if (r.count == 3) {
    const std::optional<Real6> b = Real6FromHex(r.token[2]);
    if (b && Binary(op, *a, *b, out)) return true;
  }
  return WithNumbers(r, *a, out);
}

}  // namespace

std::string AnswerRequest(std::string_view line) {
  Answer out;
  if (!Handle(line, out)) return "bad request: " + EscapeControlBytes(line);
  return std::move(out.text());
}

}  // namespace zdoran
