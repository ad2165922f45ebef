// SPDX-License-Identifier: MIT
// The square root by its defining rule alone, pass by pass: the bits that
// CheckedSqrt must give, for the tests, fuzz targets and benchmarks that
// hold it to them. The program itself never includes this header (a test
// checks); it reaches the rule through CheckedSqrt's fallback.
#pragma once

#include "numbers/real6.h"
#include "numbers/real6_root_rule.h"

namespace zdoran {

inline RealResult CheckedSqrtByIteration(Real6 a) { return real6_root::SqrtByRule(a); }

}  // namespace zdoran
