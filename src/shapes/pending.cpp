// Placeholder until the calculators land: the menu keys 1 to 8 run nothing yet.
#include "shapes/screens.h"

namespace zdoran {
void CalcTrapezoid() {}
void CalcCircle() {}
void CalcSector() {}
void CalcSegment() {}
void CalcEllipse() {}
void CalcCone() {}
void CalcSphere() {}
void CalcCylinder() {}
void ResetShapeState() {}
}  // namespace zdoran
