// Multiplication, squaring and the multiplication by ten.
#include "numbers/real6.h"
#include "numbers/real6_core.h"
#include "numbers/real6_errors.h"

namespace zdoran {

RealResult CheckedMul(Real6 a, Real6 b) { return real6_core::MulCore(a, b); }
RealResult CheckedSqr(Real6 a) { return real6_core::MulCore(a, a); }

Real6 RealMul(Real6 a, Real6 b, ErrorSite site) { return ValueOrStop(CheckedMul(a, b), site); }
Real6 RealSqr(Real6 a, ErrorSite site) { return ValueOrStop(CheckedSqr(a), site); }

ScaleResult MultiplyByTen(Real6 x) { return real6_core::TimesTen(x); }

}  // namespace zdoran
