// Division.
#include "numbers/real6.h"
#include "numbers/real6_core.h"
#include "numbers/real6_errors.h"

namespace zdoran {

RealResult CheckedDiv(Real6 a, Real6 b) { return real6_core::DivCore(a, b); }

Real6 RealDiv(Real6 a, Real6 b, ErrorSite site) { return ValueOrStop(CheckedDiv(a, b), site); }

}  // namespace zdoran
