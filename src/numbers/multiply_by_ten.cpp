// The multiplication by ten, shared by the number reader and the formatter.
#include "numbers/real6.h"

namespace zdoran {

ScaleResult MultiplyByTen(Real6 x) { return real6_core::TimesTen(x); }

}  // namespace zdoran
