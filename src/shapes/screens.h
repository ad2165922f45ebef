// The eight calculator screens of the main menu.
#pragma once

namespace zdoran {

void CalcTrapezoid();
void CalcCircle();
void CalcSector();
void CalcSegment();
void CalcEllipse();
void CalcCone();
void CalcSphere();
void CalcCylinder();

// Sets every variable of the screens to zero bytes (program start).
void ResetShapeState();

}  // namespace zdoran
