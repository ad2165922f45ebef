// SPDX-License-Identifier: MIT
// The powers of ten for everyone but the number reader (powers_of_ten.h).
#include "numbers/powers_of_ten.h"

#include <array>

#include "numbers/real6.h"

namespace zdoran {

const std::array<Real6, 10> PowersOfTenTable = real6_core::kStoredPowers;

ScaleResult ScaleByPowerOfTen(Real6 x, int n) { return real6_core::ScaleCore(x, n); }

}  // namespace zdoran
