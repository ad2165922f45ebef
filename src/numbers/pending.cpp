// Placeholder until the arithmetic lands: enough for the build to link.
#include "numbers/display.h"
#include "numbers/entry.h"
#include "numbers/real6.h"

namespace zdoran {
const std::array<Real6, 10> PowersOfTenTable{};
RealResult CheckedAdd(Real6 a, Real6) { return {a, RealFault::None}; }
RealResult CheckedSub(Real6 a, Real6) { return {a, RealFault::None}; }
RealResult CheckedMul(Real6 a, Real6) { return {a, RealFault::None}; }
RealResult CheckedDiv(Real6 a, Real6) { return {a, RealFault::None}; }
RealResult CheckedSqr(Real6 a) { return {a, RealFault::None}; }
RealResult CheckedSqrt(Real6 a) { return {a, RealFault::None}; }
Real6 RealAdd(Real6 a, Real6, ErrorSite) { return a; }
Real6 RealSub(Real6 a, Real6, ErrorSite) { return a; }
Real6 RealMul(Real6 a, Real6, ErrorSite) { return a; }
Real6 RealDiv(Real6 a, Real6, ErrorSite) { return a; }
Real6 RealSqr(Real6 a, ErrorSite) { return a; }
Real6 RealSqrt(Real6 a, ErrorSite) { return a; }
ScaleResult MultiplyByTen(Real6 x) { return {x, true}; }
ScaleResult ScaleByPowerOfTen(Real6 x, int) { return {x, true}; }
DigitString DecimalDigits(Real6) { return {{'0','0','0','0','0','0','0','0','0','0','0','0'}, 0}; }
ShortText FormatReal(Real6, std::int16_t, std::int16_t, int) { return {}; }
std::optional<Real6> TextToReal(std::string_view) { return std::nullopt; }
Real6 ReadReal(ErrorSite) { return kZero; }
}  // namespace zdoran
