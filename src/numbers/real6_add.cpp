// Addition and subtraction.
#include "numbers/real6.h"
#include "numbers/real6_core.h"
#include "numbers/real6_errors.h"

namespace zdoran {

RealResult CheckedAdd(Real6 a, Real6 b) { return real6_core::AddCore(a, b); }

// a - b is a + b with the sign of b inverted; a zero b still leaves a as it is.
RealResult CheckedSub(Real6 a, Real6 b) { return real6_core::AddCore(a, real6_core::FlipSign(b)); }

Real6 RealAdd(Real6 a, Real6 b, ErrorSite site) { return ValueOrStop(CheckedAdd(a, b), site); }
Real6 RealSub(Real6 a, Real6 b, ErrorSite site) { return ValueOrStop(CheckedSub(a, b), site); }

}  // namespace zdoran
